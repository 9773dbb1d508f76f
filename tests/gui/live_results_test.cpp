// Live results: the currents and potentials written onto the drawing while
// "live results" is ticked. The layout is checked as plain data and against
// the pixels of the plain drawing; the window's picture after every change
// is checked against a full redraw plus the annotations of the network.
#include <QCheckBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Unit1/annotations.h"
#include "Unit1/export_command.h"
#include "Unit1/fault_mark.h"
#include "Unit1/live_results.h"
#include "Unit1/result_tips.h"
#include "gui/drawing_fixture.h"
#include "gui/pixels.h"
#include "gui/pointer_fixture.h"
#include "gui/window_fixture.h"
#include "history_unit/history_unit.h"
#include "io_unit/io_unit.h"
#include "report_unit/annotation_layout.h"
#include "report_unit/report.h"
#include "verify/network_generator.h"

namespace livetest {
namespace {

namespace nu = network_unit;
using report_unit::TAnnotation;
using report_unit::TAnnotationKind;
using report_unit::TAnnotationLayout;
using report_unit::TBox;
using report_unit::TReport;

int eightPerCharacter(const std::string& s) { return 8 * static_cast<int>(s.size()); }

// ---- The layout as data -----------------------------------------------------

struct Part {
  std::uint8_t kind;
  int x1, y1, x2, y2;
  double current;
};

// A valid report of the parts; contacts are made where ends lie, with the
// potentials given by position (none: not joined to the ground).
struct Potential {
  int x, y;
  double volts;
};
TReport reportOf(const std::vector<Part>& parts, const std::vector<Potential>& known = {}) {
  TReport r;
  r.valid = true;
  auto contactAt = [&r](int x, int y) {
    for (const auto& c : r.contacts)
      if (c.x == x && c.y == y) return c.contact;
    report_unit::TContactReport c;
    c.contact = static_cast<int>(r.contacts.size()) + 1;
    c.x = x;
    c.y = y;
    r.contacts.push_back(c);
    return c.contact;
  };
  for (const Part& p : parts) {
    report_unit::TElementReport e;
    e.element = static_cast<int>(r.elements.size()) + 1;
    e.kind = p.kind;
    e.ctIn = static_cast<std::uint8_t>(contactAt(p.x1, p.y1));
    e.ctOut = static_cast<std::uint8_t>(contactAt(p.x2, p.y2));
    e.current = p.current;
    r.elements.push_back(e);
  }
  for (const Potential& k : known) {
    const int c = contactAt(k.x, k.y);
    r.contacts[static_cast<std::size_t>(c - 1)].known = true;
    r.contacts[static_cast<std::size_t>(c - 1)].potential = k.volts;
  }
  return r;
}

// Nearest distance between the element's line and the box, sampled along the
// line every half pixel.
double clearance(const TBox& b, const Part& p) {
  double best = 1e9;
  const double length = std::hypot(p.x2 - p.x1, p.y2 - p.y1);
  for (double s = 0; s <= length; s += 0.5) {
    const double x = p.x1 + (p.x2 - p.x1) * s / length, y = p.y1 + (p.y2 - p.y1) * s / length;
    const double dx = std::max({b.left - x, 0.0, x - (b.right - 1)});
    const double dy = std::max({b.top - y, 0.0, y - (b.bottom - 1)});
    best = std::min(best, std::hypot(dx, dy));
  }
  return best;
}

struct CurrentCase {
  const char* name;
  Part part;
  const char* text;
};

// A current of 0 or more flows through the element from ctOut (its second
// end) to ctIn (its first).
const CurrentCase CURRENT_CASES[] = {
    {"horizontal, flowing to the first end", {3, 100, 200, 300, 200, 0.002105}, "2.105mA"},
    {"horizontal, flowing to the second end", {3, 100, 200, 300, 200, -0.25}, "250mA"},
    {"vertical, flowing up to the first end", {3, 400, 100, 400, 300, 1.5}, "1.5A"},
    {"vertical, flowing down to the second end", {4, 400, 100, 400, 300, -0.0000015}, "1.5uA"},
    {"diagonal wire", {2, 100, 100, 300, 250, 0.5}, "500mA"},
    {"steep diagonal against its drawing", {3, 600, 100, 650, 400, -2}, "2A"},
    {"no current", {3, 100, 200, 300, 200, 0.0}, "0A"},
};

TEST(AnnotationLayout, CurrentsHaveTheirValueAndAnArrowTheWayTheyFlow) {
  for (const CurrentCase& k : CURRENT_CASES) {
    SCOPED_TRACE(k.name);
    const Part& p = k.part;
    const TAnnotationLayout layout = report_unit::layoutAnnotations(reportOf({p}), 0, eightPerCharacter);
    ASSERT_EQ(layout.annotations.size(), 1u);
    const TAnnotation& a = layout.annotations[0];
    EXPECT_EQ(a.kind, TAnnotationKind::current);
    EXPECT_EQ(a.subject, 1);
    EXPECT_EQ(a.text, k.text);
    EXPECT_TRUE(a.free);
    // Beside the element's middle, clear of its figure (a resistor's body
    // reaches 11 pixels off the line).
    const double mx = (p.x1 + p.x2) / 2.0, my = (p.y1 + p.y2) / 2.0;
    EXPECT_LT(std::hypot((a.box.left + a.box.right) / 2.0 - mx, (a.box.top + a.box.bottom) / 2.0 - my), 60);
    EXPECT_GT(clearance(a.box, p), p.kind == 2 ? 2 : 11);
    // The text inside the box.
    EXPECT_GE(a.textX, a.box.left);
    EXPECT_LE(a.textX + eightPerCharacter(a.text), a.box.right);
    EXPECT_GE(a.textY, a.box.top);
    EXPECT_LE(a.textY + report_unit::TEXT_HEIGHT, a.box.bottom);

    ASSERT_EQ(a.arrow, p.current != 0.0);
    if (!a.arrow) continue;
    // The arrow lies in the box, parallel to the element, its head where
    // the current goes.
    for (int x : {a.tailX, a.headX}) EXPECT_TRUE(x >= a.box.left && x < a.box.right);
    for (int y : {a.tailY, a.headY}) EXPECT_TRUE(y >= a.box.top && y < a.box.bottom);
    EXPECT_LT(std::max(a.tailX, a.headX), a.textX);
    const double ax = a.headX - a.tailX, ay = a.headY - a.tailY;
    const double fx = p.current > 0 ? p.x1 - p.x2 : p.x2 - p.x1;
    const double fy = p.current > 0 ? p.y1 - p.y2 : p.y2 - p.y1;
    const double cosine = (ax * fx + ay * fy) / std::hypot(ax, ay) / std::hypot(fx, fy);
    EXPECT_GT(cosine, std::cos(10 * M_PI / 180)) << "arrow " << ax << "," << ay;
  }
}

TEST(AnnotationLayout, PotentialsOnlyWhereTheGroundReaches) {
  struct Case {
    const char* name;
    double volts;
    const char* text;
  };
  // A source from (100, 300) up to (100, 100) and a resistor back.
  const std::vector<Part> parts = {{4, 100, 300, 100, 100, 0.001}, {3, 100, 100, 400, 300, 0.001}};
  for (const Case& k : {Case{"positive", 12, "12V"}, Case{"negative", -3.3, "-3.3V"},
                        Case{"the ground's", 0, "0V"}, Case{"rounded", 3.3333333, "3.333V"}}) {
    SCOPED_TRACE(k.name);
    const TAnnotationLayout layout =
        report_unit::layoutAnnotations(reportOf(parts, {{400, 300, k.volts}}), 0, eightPerCharacter);
    std::vector<const TAnnotation*> potentials;
    for (const TAnnotation& a : layout.annotations)
      if (a.kind == TAnnotationKind::potential) potentials.push_back(&a);
    ASSERT_EQ(potentials.size(), 1u);  // the other contacts are not joined to the ground
    const TAnnotation& a = *potentials[0];
    EXPECT_EQ(a.text, k.text);
    EXPECT_EQ(a.subject, 3);
    EXPECT_FALSE(a.arrow);
    EXPECT_TRUE(a.free);
    // Near its contact, off the contact's dot.
    EXPECT_LT(std::hypot((a.box.left + a.box.right) / 2.0 - 400, (a.box.top + a.box.bottom) / 2.0 - 300), 45);
    EXPECT_FALSE(report_unit::overlap(a.box, TBox{395, 295, 406, 306}));
  }
}

TEST(AnnotationLayout, NothingForAnInvalidCircuitAndTheSameForTheSameNetwork) {
  TReport r = reportOf({{3, 100, 200, 300, 200, 1}}, {{100, 200, 5}});
  const TAnnotationLayout once = report_unit::layoutAnnotations(r, 1, eightPerCharacter);
  const TAnnotationLayout again = report_unit::layoutAnnotations(r, 1, eightPerCharacter);
  ASSERT_EQ(once.annotations.size(), 2u);
  for (std::size_t i = 0; i < once.annotations.size(); ++i)
    EXPECT_EQ(once.annotations[i].box, again.annotations[i].box);
  r.valid = false;
  EXPECT_TRUE(report_unit::layoutAnnotations(r, 1, eightPerCharacter).annotations.empty());
}

// ---- The layout against the plain drawing's pixels --------------------------

struct OnTheDrawing : Drawing {
  // Puts an element with its value into the tables, its ends on the
  // contacts already there or on new ones.
  static void place(std::uint8_t kind, double value, int x1, int y1, int x2, int y2) {
    const std::uint8_t e = element(kind, x1, y1, x2, y2, kind == nu::ekWire ? "" : "v");
    nu::elements[e].value = value;
  }

  // Calculates the network in the tables and lays out its annotations with
  // the drawing's own text widths.
  static TAnnotationLayout layoutNow() {
    const TReport report = report_unit::collectReport(report_unit::calculate());
    platform::TCanvas& c = Unit1::baseBitmap->canvas();
    return report_unit::layoutAnnotations(report, nu::groundContact, [&c](const std::string& t) {
      return Unit1::annotationTextWidth(c, t);
    });
  }

  static bool paper(QRgb p) {
    const platform::TColor c = platform::fromQRgb(p);
    return c == platform::WHITE || c == 0xFFE0E0;  // white or the grid
  }

  // Every annotation that found a free place covers only white paper and
  // grid lines of the plain drawing, and no two annotations overlap.
  // Returns how many had no free place.
  static int checkLayout(const TAnnotationLayout& layout, const QImage& plain) {
    int crowded = 0;
    const auto& all = layout.annotations;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const TAnnotation& a = all[i];
      if (!a.free) {
        ++crowded;
        continue;
      }
      for (std::size_t j = 0; j < all.size(); ++j) {
        if (j != i && (all[j].free || j < i)) {
          EXPECT_FALSE(report_unit::overlap(a.box, all[j].box)) << a.text << " and " << all[j].text;
        }
      }
      int covered = 0;
      for (int y = a.box.top; y < a.box.bottom; ++y)
        for (int x = a.box.left; x < a.box.right; ++x) covered += !paper(plain.pixel(x, y));
      EXPECT_EQ(covered, 0) << a.text << " of " << (a.kind == TAnnotationKind::current ? "element " : "contact ")
                            << a.subject << " covers drawn pixels";
    }
    return crowded;
  }
};

// The 30-element network of the verification suite's checks (seeds 1 to 250
// of its 30-element family) that crowds its elements onto the fewest
// contacts, among the valid ones with a ground.
verify::Network densestThirty() {
  verify::Network best;
  int fewest = nu::MAX_CONTACTS + 1;
  for (std::uint64_t seed = 1; seed <= 250; ++seed) {
    const verify::Network net = verify::thirtyElements(seed);
    if (!verify::drawNetwork(net) || nu::groundContact == 0 || !report_unit::calculate() || !nu::circuitValid)
      continue;
    int used = 0;
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c) used += nu::contacts[c].used;
    if (used < fewest) {
      fewest = used;
      best = net;
    }
  }
  return best;
}

TEST_F(OnTheDrawing, AnnotationsCoverNothingDrawnWhereverThereIsRoom) {
  struct Case {
    const char* name;
    std::function<verify::Network()> make;  // empty: the tables are set up by `setUp`
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"a source, resistors and a wire",
       [] { return verify::networkFromText("V 1 2 10; R 2 3 1K; R 3 4 4K7; W 4 1; R 3 1 2K2; G 1"); }, {}},
      {"a grounded part and a floating one",
       [] { return verify::networkFromText("V 1 2 5; R 2 3 1K; W 3 1; G 1; V 4 5 9; R 5 6 100; W 6 4"); }, {}},
      {"a bridge", [] { return verify::wheatstoneBridge(3); }, {}},
      // Elements leave the contact at (300, 100) to the left, the right and
      // downwards: the free places left next to it are above it, beside its
      // number.
      {"a T-junction",
       {},
       [] {
         place(nu::ekVoltage, 10, 100, 300, 100, 100);
         place(nu::ekResistor, 1000, 100, 100, 300, 100);
         place(nu::ekResistor, 1000, 300, 100, 500, 100);
         place(nu::ekResistor, 2000, 300, 100, 300, 300);
         place(nu::ekWire, 0, 500, 100, 500, 300);
         place(nu::ekWire, 0, 500, 300, 300, 300);
         place(nu::ekWire, 0, 300, 300, 100, 300);
         nu::groundContact = at(100, 300);
       }},
      {"the densest 30-element network", densestThirty, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.make) {
      const verify::Network net = k.make();
      std::string why;
      ASSERT_TRUE(verify::drawNetwork(net, &why)) << why;
    } else {
      nu::clearNetwork();
      nu::groundContact = 0;
      k.setUp();
    }
    const QImage plain = [] {
      Unit1::redrawNetwork();
      return Unit1::baseBitmap->image().copy();
    }();
    const TAnnotationLayout layout = layoutNow();
    ASSERT_TRUE(nu::circuitValid);
    ASSERT_FALSE(layout.annotations.empty());
    const int crowded = checkLayout(layout, plain);
    RecordProperty(std::string("without a free place: ") + k.name, crowded);
    // The picture, for a look at the layout.
    QImage annotated = plain.copy();
    {
      platform::TCanvas c(&annotated);
      Unit1::drawAnnotations(c, layout);
    }
    annotated.save(guitest::outputPath(QString("live-%1.png").arg(&k - cases)));
    if (std::string(k.name) != "the densest 30-element network") {
      EXPECT_EQ(crowded, 0);
    }
    // A part the ground does not reach gets no potentials.
    for (const TAnnotation& a : layout.annotations)
      if (a.kind == TAnnotationKind::potential) {
        EXPECT_TRUE(nu::potentials[a.subject].known);
      }
  }
}

// ---- The window -------------------------------------------------------------

struct Live : pointertest::Editor {
  void TearDown() override {
    Unit1::showLiveResults(false);
    pointertest::Editor::TearDown();
  }
  void tick(bool on) {
    if (form->livecheck->isChecked() != on) form->livecheck->click();
  }

  // The plain full redraw of the network as it stands, then the
  // annotations of an independent calculation painted over it.
  static QImage plainPicture() {
    const bool was = Unit1::liveResultsShown();
    Unit1::showLiveResults(false);
    const QImage plain = redrawn();
    Unit1::showLiveResults(was);
    return plain;
  }
  static QImage withAnnotations(const QImage& plain) {
    const TReport report = report_unit::collectReport(report_unit::calculate());
    QImage out = plain.copy();
    {
      platform::TCanvas c(&out);
      const TAnnotationLayout layout = report_unit::layoutAnnotations(
          report, nu::groundContact, [&c](const std::string& t) { return Unit1::annotationTextWidth(c, t); });
      Unit1::drawAnnotations(c, layout);
    }
    return out;
  }

  // The view and the screen show the full redraw of the network as it now
  // stands with its annotations, and the picture has some of both colours.
  void expectLivePicture(const char* after) {
    SCOPED_TRACE(after);
    const QImage shown = view().copy();
    EXPECT_EQ(differencesOutside(screen(), shown).size(), 0u);
    EXPECT_EQ(differencesOutside(shown, base()).size(), 0u) << "the view holds more than the base layer";
    const QImage expected = withAnnotations(plainPicture());
    EXPECT_EQ(differencesOutside(shown, expected).size(), 0u);
  }

  void drawValid() {
    guitest::buildValidNetwork(2);
    Unit1::redrawNetwork();
  }
};

TEST_F(Live, TickingShowsTheAnnotationsAndUntickingLeavesAFullRedraw) {
  drawValid();
  const QImage plain = redrawn();
  form->msglabel->setText("before");
  tick(true);
  EXPECT_TRUE(Unit1::liveResultsShown());
  EXPECT_EQ(status(), "before");  // the live calculation writes no status
  // A source, two resistors and three contacts joined to the ground.
  EXPECT_EQ(Unit1::liveLayout().annotations.size(), 6u);
  expectLivePicture("ticking");
  EXPECT_GT(countColor(view(), platform::TRect(0, 0, AREA_W, AREA_H), Unit1::CURRENT_INK), 0);
  EXPECT_GT(countColor(view(), platform::TRect(0, 0, AREA_W, AREA_H), Unit1::POTENTIAL_INK), 0);

  tick(false);
  EXPECT_TRUE(Unit1::liveLayout().annotations.empty());
  EXPECT_EQ(differencesOutside(view(), plain).size(), 0u);
  EXPECT_EQ(differencesOutside(screen(), plain).size(), 0u);
}

TEST_F(Live, EveryChangeOfTheNetworkIsCalculatedAndRedrawn) {
  drawValid();
  editOn();
  tick(true);
  struct Change {
    const char* name;
    std::function<void(Live&)> make;
  };
  const QString path = guitest::outputPath("live-open.vlt");
  const Change changes[] = {
      {"an element added",
       [](Live& t) {
         t.chooseTool(3);
         t.type("2K");
         t.drag(400, 300, 600, 300);
         t.chooseTool(2);
         t.drag(600, 300, 600, 100);
         t.drag(600, 100, 100, 100);
       }},
      {"an element replaced",
       [](Live& t) {
         t.chooseTool(3);
         t.type("\b\b\b\b\b\b1K");
         t.drag(400, 300, 600, 300);
       }},
      {"an element erased",
       [](Live& t) {
         t.chooseTool(1);
         t.drag(600, 100, 100, 100);
       }},
      {"the ground placed elsewhere",
       [](Live& t) {
         t.clickGroundCell();
         t.click(400, 300);
       }},
      {"the ground removed", [](Live& t) { t.click(400, 300); }},
      {"the ground placed", [](Live& t) { t.click(100, 300); }},
      {"undo", [](Live& t) { t.form->undoCommand(); }},
      {"redo", [](Live& t) { t.form->redoCommand(); }},
      {"saved and cleared",
       [path](Live& t) {
         io_unit::saveNetworkTo(path.toStdString());
         ASSERT_TRUE(io_unit::saveSucceeded);
         t.discarding([&] { t.form->clearBtn->click(); });
       }},
      {"opened", [path](Live& t) { t.form->openStartFile(path.toStdString()); }},
  };
  for (const Change& c : changes) {
    const auto before = history_unit::takeSnapshot();
    c.make(*this);
    ASSERT_FALSE(history_unit::sameNetwork(before, history_unit::takeSnapshot())) << c.name;
    EXPECT_FALSE(status().startsWith("circuit")) << c.name << ": " << status().toStdString();
    expectLivePicture(c.name);
  }
}

TEST_F(Live, ADragShowsTheOldResultsUntilItsRelease) {
  drawValid();
  editOn();
  tick(true);
  const QImage before = base().copy();
  chooseTool(3);
  type("2K");
  move(400, 300);
  down(400, 300);
  for (int x = 410; x <= 600; x += 10) move(x, 300);
  EXPECT_EQ(differencesOutside(base(), before).size(), 0u);
  up(600, 300);
  EXPECT_GT(differencesOutside(base(), before).size(), 0u);
  move(700, 500);  // the pointer's marks go with the next move
  expectLivePicture("the release");
}

// A release that adds an element draws only that element under the new
// annotations; where its figure or label meets a contact number or the
// ground, which a full redraw draws over it, the picture must still be the
// full redraw's. Black on black shows no order, so these place the new
// element's red number over them. The last two make and extend a network in
// error, whose culprits are red.
TEST_F(Live, AnAdditionLeavesWhatAFullRedrawDraws) {
  drawValid();
  editOn();
  tick(true);
  chooseTool(2);
  struct Addition {
    const char* name;
    int x1, y1, x2, y2;
    bool valid;
  };
  const Addition additions[] = {
      {"its number over contact 3's", 400, 270, 400, 330, true},
      {"its number over the ground", 110, 80, 110, 140, true},
      {"away from everything", 600, 200, 600, 400, true},
      {"half of a short across the source", 100, 300, 250, 250, true},
      {"the short's other half", 250, 250, 100, 100, false},
      {"one more in the network in error", 700, 200, 700, 400, false},
  };
  for (const Addition& a : additions) {
    SCOPED_TRACE(a.name);
    const int before = nu::elementCount;
    drag(a.x1, a.y1, a.x2, a.y2);
    move(750, 550);  // the pointer's marks go with the next move
    ASSERT_EQ(nu::elementCount, before + 1);
    ASSERT_EQ(Unit1::liveLayoutValid(), a.valid);
    const QImage shown = view().copy();
    Unit1::redrawNetwork();
    EXPECT_EQ(differencesOutside(shown, view()).size(), 0u);
    if (a.valid) expectLivePicture(a.name);
  }
}

TEST_F(Live, AnInvalidNetworkIsMarkedAsCalculateMarksItWithItsReasonUnderThePointer) {
  drawShortedSource();
  nu::groundContact = 1;
  Unit1::redrawNetwork();
  form->msglabel->setText("before");
  tick(true);
  EXPECT_EQ(status(), "before");
  EXPECT_TRUE(Unit1::liveLayout().annotations.empty());
  const QImage live = view().copy();
  platform::TRect spot;
  EXPECT_EQ(Unit1::tipAt(200, 100, spot), "circuit error: voltage source 1 is shorted by wires 2, 3, 5");
  EXPECT_EQ(Unit1::tipAt(400, 300, spot), "");  // the resistor is not to blame

  tick(false);
  form->calcBtn->click();
  EXPECT_EQ(differencesOutside(view(), live).size(), 0u) << "not the picture calculate leaves";
}

TEST_F(Live, TheOpenResultsWindowFollowsTheNetwork) {
  drawValid();
  tick(true);
  form->currentBtn->click();
  ASSERT_TRUE(results->isVisible());
  editOn();
  chooseTool(3);
  type("2K");
  drag(400, 300, 600, 300);
  chooseTool(2);
  drag(600, 300, 100, 100);
  const QImage followed = results->tableImage().copy();
  form->currentBtn->click();  // what "values" shows for the network as it is
  EXPECT_EQ(pixels::diff(followed, results->tableImage()).count, 0);
}

TEST_F(Live, TheBoxStartsUntickedAndShowsItsWholeText) {
  const QCheckBox* box = form->livecheck;
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(Unit1::liveResultsShown());
  EXPECT_GE(box->width(), box->sizeHint().width());
}

// Ctrl+E's picture and `--png FILE OUT --results` are the drawing the window
// shows with the box ticked, pixel for pixel; a circuit error gives its
// marked picture and exit status 1; --results needs --png.
TEST_F(Live, ExportAndCommandLineGiveTheTickedPicture) {
  const char* program = std::getenv("VOLTARO_PROGRAM");
  if (!program) GTEST_SKIP() << "VOLTARO_PROGRAM is not set";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto run = [&](const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QString::fromLocal8Bit(program), arguments);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  const auto picture = [](const QString& file) { return QImage(file).convertToFormat(QImage::Format_RGB32); };

  struct Case {
    const char* name;
    std::function<void()> build;
    int status;
  };
  const Case cases[] = {
      {"valid", [] { guitest::buildValidNetwork(2); }, 0},
      {"shorted",
       [] {
         nu::clearNetwork();
         addElement(nu::ekVoltage, 100, 300, 100, 100, 5, "5");
         addElement(nu::ekWire, 100, 100, 300, 100);
         addElement(nu::ekWire, 300, 100, 100, 300);
         nu::groundContact = 1;
       },
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.build();
    const QString file = dir.filePath(QString::fromLatin1(k.name) + ".vlt");
    io_unit::saveNetworkTo(file.toStdString());
    ASSERT_TRUE(io_unit::saveSucceeded);
    tick(false);
    form->openStartFile(file.toStdString());
    tick(true);
    const QImage shown = screen();
    const QString exported = dir.filePath(QString::fromLatin1(k.name) + "-export.png");
    Unit1::exportTo(exported.toStdString(), Unit1::ExportFormat::Png);
    EXPECT_EQ(differencesOutside(picture(exported), shown).size(), 0u) << "Ctrl+E";
    const QString out = dir.filePath(QString::fromLatin1(k.name) + ".png");
    EXPECT_EQ(run({"--png", file, out, "--results"}), k.status);
    EXPECT_EQ(differencesOutside(picture(out), shown).size(), 0u) << "--png --results";
  }
  EXPECT_EQ(run({"--solve", dir.filePath("valid.vlt"), "--results"}), 2);
}

// At a desktop scale of 2 the annotations keep their boxes, with glyphs and
// arrows drawn at the finer resolution rather than magnified.
TEST(ScaledAnnotations, SameBoxesFinerGlyphs) {
  const TReport report = reportOf({{3, 100, 200, 300, 200, 0.002105}, {2, 400, 100, 520, 190, -1.5}},
                                  {{100, 200, -3.3}});
  platform::TBitmap one(AREA_W, AREA_H, 1), two(AREA_W, AREA_H, 2);
  platform::TCanvas& c1 = one.canvas();
  const TAnnotationLayout layout = report_unit::layoutAnnotations(
      report, 0, [&c1](const std::string& t) { return Unit1::annotationTextWidth(c1, t); });
  ASSERT_EQ(layout.annotations.size(), 3u);
  Unit1::drawAnnotations(one.canvas(), layout);
  Unit1::drawAnnotations(two.canvas(), layout);
  const QImage& a = one.image();
  const QImage& b = two.image();
  for (const TAnnotation& n : layout.annotations) {
    SCOPED_TRACE(n.text);
    // Ink only inside the box, at both scales.
    const QRect box(n.box.left, n.box.top, n.box.right - n.box.left, n.box.bottom - n.box.top);
    for (const QImage* img : {&a, &b}) {
      const int k = img == &a ? 1 : 2;
      const QRect around = QRect(box.topLeft() * k, box.size() * k).adjusted(-4 * k, -4 * k, 4 * k, 4 * k);
      const QRect inside(box.topLeft() * k, box.size() * k);
      for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
          if (!inside.contains(x, y)) {
            ASSERT_EQ(pixels::at(*img, x, y), platform::WHITE) << "scale " << k << " at " << x << "," << y;
          }
        }
      }
    }
    // Not the scale-1 picture magnified: some 2 x 2 block inside has two colours.
    bool finer = false;
    for (int y = box.top() * 2; y < box.bottom() * 2 && !finer; y += 2)
      for (int x = box.left() * 2; x < box.right() * 2 && !finer; x += 2) {
        const QRgb p = b.pixel(x, y);
        finer = b.pixel(x + 1, y) != p || b.pixel(x, y + 1) != p || b.pixel(x + 1, y + 1) != p;
      }
    EXPECT_TRUE(finer) << "looks magnified";
  }
}

// Boxes are copied from pixels kept from their first painting: at either
// scale, and over whatever lay there, a box shows what painting its white
// and its text there gives.
TEST(ScaledAnnotations, KeptBoxesAreThePaintedOnes) {
  const TReport report = reportOf({{3, 100, 200, 300, 200, 0.002105}}, {{100, 200, -3.3}});
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    platform::TBitmap drawn(AREA_W, AREA_H, scale), painted(AREA_W, AREA_H, scale);
    platform::TCanvas& c = drawn.canvas();
    const TAnnotationLayout layout = report_unit::layoutAnnotations(
        report, 0, [&c](const std::string& t) { return Unit1::annotationTextWidth(c, t); });
    c.brush.color = 0x808080;
    c.fillRect(platform::TRect(0, 0, AREA_W, AREA_H));
    for (int round = 0; round < 2; ++round) Unit1::drawAnnotations(c, layout);  // kept the second time
    platform::TCanvas& p = painted.canvas();
    for (const TAnnotation& n : layout.annotations) {
      p.brush.color = platform::WHITE;
      p.brush.style = platform::TBrushStyle::Solid;
      p.fillRect(platform::TRect(n.box.left, n.box.top, n.box.right, n.box.bottom));
      p.brush.style = platform::TBrushStyle::Clear;
      p.font.name = "arial";
      p.font.height = report_unit::TEXT_HEIGHT;
      p.font.style = 0;
      p.font.color = n.kind == report_unit::TAnnotationKind::current ? Unit1::CURRENT_INK : Unit1::POTENTIAL_INK;
      p.textOut(n.textX, n.textY, n.text);
    }
    for (const TAnnotation& n : layout.annotations) {
      const QRect box(QPoint(n.box.left, n.box.top) * scale,
                      QSize(n.box.right - n.box.left, n.box.bottom - n.box.top) * scale);
      // The arrow lies on the box's left square; compare the text's part.
      const int textFrom = (n.textX - n.box.left) * scale;
      const QRect text = box.adjusted(textFrom, 0, 0, 0);
      EXPECT_EQ(drawn.image().copy(text), painted.image().copy(text)) << n.text;
      EXPECT_EQ(pixels::at(drawn.image(), box.left(), box.top()), platform::WHITE) << n.text;
    }
  }
}

}  // namespace
}  // namespace livetest
