// The 30-element network whose exhaustive loop search is the costliest the
// hill climbing of `analysis_bench --search-costliest` found (about 25
// minutes of climbing): a source and 29 resistors on 14 contacts, each
// contact on four or five elements; the exhaustive loop search makes
// 465,028 nextElement calls here. Kind, contact in, contact out, value;
// the ground is on the source's first contact.
#pragma once

namespace bench {

inline const char* const kCostliestNetwork =
    "V 12 10 10; R 8 10 1000; R 8 1 1000; R 10 11 1000; R 9 1 1000; R 11 7 1000; "
    "R 1 7 1000; R 5 7 1000; R 2 11 1000; R 6 7 1000; R 2 9 1000; R 5 2 1000; "
    "R 12 9 1000; R 4 12 1000; R 3 10 1000; R 14 11 1000; R 3 1 1000; R 5 10 1000; "
    "R 4 11 1000; R 14 7 1000; R 3 2 1000; R 14 9 1000; R 6 2 1000; R 14 3 1000; "
    "R 13 12 1000; R 4 1 1000; R 13 8 1000; R 6 9 1000; R 6 8 1000; R 13 5 1000";

}  // namespace bench
