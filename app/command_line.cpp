/*
 * Turns the program's arguments into a TCommandLine and writes the help, both from the same
 * tables, so a name added there is understood and documented at once. Parser walks the arguments
 * once, filling line_ and noting information requests, given options and the first error. After
 * the walk an error comes before a request for information, and that before the check of how
 * command, options and files fit together. A wrong line comes back as a TCommandLine in
 * Mode::Error with its text. No file is opened here.
 */
#include "app/command_line.h"

#include <algorithm>

#include "app/messages.h"

namespace app {

namespace {

using Mode = TCommandLine::Mode;

// Where a command's results go: standard output alone (--solve); standard
// output for one file, or one file each in --output-dir; or the OUT after
// the one FILE (also "-"), or one file each in --output-dir.
enum class Outputs { Stdout, StdoutOrFolder, OutOrFolder };

struct TCommandEntry {
  Mode mode;
  char shortName;
  const char* name;
  const char* arguments;  // as the help shows them
  Outputs outputs;
  const char* extension;  // of the files written into --output-dir
  bool plain;             // needs no Qt (runPlainCommand runs it)
  const char* help;
};

// The order of the entries is also the order of the usage lines, the Commands section and the list
// in the error about two commands.
const TCommandEntry COMMANDS[] = {
    {Mode::Solve, 's', "solve", "FILE...", Outputs::Stdout, "", true,
     "Solve each network and print its currents and potentials."},
    {Mode::Netlist, 'n', "netlist", "FILE", Outputs::StdoutOrFolder, ".cir", true,
     "Print a SPICE netlist (.op) of the network; with several files, write "
     "them into --output-dir."},
    {Mode::Png, 'p', "png", "FILE OUT", Outputs::OutOrFolder, ".png", false,
     "Write the drawing of the network in FILE as a PNG picture to OUT; with "
     "--output-dir, one picture for each FILE."},
    {Mode::Svg, 0, "svg", "FILE OUT", Outputs::OutOrFolder, ".svg", false,
     "Write the drawing of the network in FILE as an SVG picture to OUT: white, "
     "without the grid, in printing colours; with --output-dir, one picture for each FILE."},
    {Mode::Solution, 0, "solution", "FILE OUT", Outputs::OutOrFolder, ".html", false,
     "Write the worked solution of the network in FILE to OUT, in the format of "
     "OUT's extension: .html (one self-contained page), .md (Markdown with LaTeX "
     "math, the drawing in a .svg beside it) or .pdf (A4); an OUT of - writes the "
     "HTML page; with --output-dir, one page for each FILE. Exit status as for --solve."},
};

// An option that goes with some commands: with a value, or a flag that
// only needs to be given.
struct TOptionEntry {
  char shortName = 0;
  const char* name = "";
  const char* valueName = nullptr;  // nullptr: a flag
  // Pointers to members let takeOption store any option in the same way: it writes through value
  // when valueName is set and through flag otherwise, so the one that matches must not be null.
  std::string TCommandLine::*value = nullptr;
  bool TCommandLine::*flag = nullptr;
  std::vector<std::string> choices;  // empty: any value
  // checkCombination refuses the option with a mode missing from this list; no entry names
  // Mode::Window, so these options do not go with the window.
  std::vector<Mode> commands;
  const char* help = "";
};

const std::vector<TOptionEntry> OPTIONS = {
    {.shortName = 'f',
     .name = "format",
     .valueName = "FORMAT",
     .value = &TCommandLine::format,
     .flag = nullptr,
     .choices = {"text", "json"},
     .commands = {Mode::Solve},
     .help = "How --solve prints: text (the default) or json; with several files, "
             "json gives one line for each file (JSON Lines)."},
    {.shortName = 'O',
     .name = "output-dir",
     .valueName = "DIR",
     .value = &TCommandLine::outputDir,
     .flag = nullptr,
     .choices = {},
     .commands = {Mode::Netlist, Mode::Png, Mode::Svg, Mode::Solution},
     .help = "Write one file for each FILE into the folder DIR, named after FILE "
             "without its extension: NAME.cir, NAME.png, NAME.svg or NAME.html."},
    {.shortName = 0,
     .name = "results",
     .valueName = nullptr,
     .value = nullptr,
     .flag = &TCommandLine::results,
     .choices = {},
     .commands = {Mode::Png, Mode::Svg},
     .help = "Calculate each network and write its currents and potentials onto the "
             "picture, as the window does with \"live results\" ticked; a circuit "
             "error marks its culprits in red instead, with exit status 1."},
};

// Known by the field it fills, not by its name; helpText uses this to leave it out of the
// brackets, as it has a usage line of its own.
bool isOutputDir(const TOptionEntry& o) { return o.value == &TCommandLine::outputDir; }

struct TInfoEntry {
  Mode mode;
  char shortName;
  const char* name;
  const char* help;
};

const TInfoEntry INFOS[] = {
    {Mode::Help, 'h', "help", "Print this help."},
    {Mode::HelpAll, 0, "help-all", "Print this help and Qt's options for the window."},
    {Mode::Version, 'v', "version", "Print the version."},
};

// Qt's own options, which the application object takes out of the
// arguments; they work for the window only.
struct TQtEntry {
  const char* name;
  const char* valueName;  // nullptr: takes no value
  const char* help;
  bool attached = false;  // also as -name=VALUE
};

const TQtEntry QT_OPTIONS[] = {
    {"platform", "NAME", "The platform plugin: xcb, wayland or offscreen"},
    {"platformpluginpath", "PATH", "Where to look for platform plugins"},
    {"platformtheme", "NAME", "The platform theme"},
    {"plugin", "NAME", "An additional input plugin"},
    {"display", "DISPLAY", "The X display to use (xcb)"},
    {"geometry", "GEOMETRY", "The window's position and size (xcb)"},
    {"qwindowgeometry", "GEOMETRY", "The window's position and size"},
    {"qwindowicon", "ICON", "The window's icon"},
    {"qwindowtitle", "TITLE", "The window's caption"},
    {"style", "STYLE", "The widget style", true},
    {"stylesheet", "FILE", "A style sheet for the widgets", true},
    {"session", "ID", "Restore the session with this id"},
    {"reverse", nullptr, "Right-to-left layout"},
    {"widgetcount", nullptr, "Print how many widgets were left at the end"},
};

// "--solve, --netlist and --png"
std::string commandList(const std::vector<Mode>& modes) {
  std::string out;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    for (const TCommandEntry& c : COMMANDS)
      if (c.mode == modes[i]) out += std::string("--") + c.name;
    // For three modes this adds a comma, then "and", then nothing. Comparing i + 2 instead of
    // size() - 2 keeps the unsigned value from wrapping on a list of one.
    if (i + 2 < modes.size()) out += ", ";
    if (i + 2 == modes.size()) out += " and ";
  }
  return out;
}

std::vector<Mode> allCommands() {
  std::vector<Mode> modes;
  for (const TCommandEntry& c : COMMANDS) modes.push_back(c.mode);
  return modes;
}

// Null for the modes that are no commands: the window, help, version and error.
const TCommandEntry* commandOf(Mode mode) {
  for (const TCommandEntry& c : COMMANDS)
    if (c.mode == mode) return &c;
  return nullptr;
}

// Collects what the arguments say before the combination is checked.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  TCommandLine parse() {
    // next_ already points past the word when take runs, so an option can fetch its value from
    // there and move on. Index 0 is the program's name.
    for (next_ = 1; next_ < arguments_.size() && error_.empty();) take(arguments_[next_++]);
    if (!error_.empty()) return failed(error_);
    // An error wins over help, even help asked for earlier, but help wins over a bad combination:
    // --help --solve without a file prints the help. Of several requests the first counts.
    if (!infos_.empty()) {
      line_.mode = infos_.front();
      return line_;
    }
    const std::string problem = checkCombination();
    return problem.empty() ? line_ : failed(problem);
  }

 private:
  // The order of the tests matters. Qt's names come before the groups of letters, or -style would
  // be read as -s, the solve command, followed by more letters.
  void take(const std::string& a) {
    // A lone - has one character and counts as a file name, as does every word after --.
    if (endOfOptions_ || a.size() < 2 || a[0] != '-') {
      line_.files.push_back(a);
    } else if (a == "--") {
      endOfOptions_ = true;
    } else if (takeQtOption(a)) {
    } else if (a[1] == '-') {
      const auto equals = a.find('=');
      // --format=json gives the name "format" and a pointer to "json". In --format= the pointer is
      // not null but leads to an empty string, which takeOption refuses.
      takeLong(a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2),
               equals == std::string::npos ? nullptr : &a[equals + 1]);
    } else {
      takeShorts(a);
    }
  }

  // "-platform NAME" or "--platform NAME"; also "-style=NAME".
  bool takeQtOption(const std::string& a) {
    const std::string word = a.substr(a[1] == '-' ? 2 : 1);
    for (const TQtEntry& q : QT_OPTIONS) {
      const std::string name = q.name;
      // rfind from position 0 tests only the start of the word, so style=NAME matches style and
      // stylesheet=FILE does not.
      const bool attached = q.attached && word.rfind(name + "=", 0) == 0;
      if (word != name && !attached) continue;
      line_.qtOptions.push_back(a);
      if (q.valueName && !attached) {
        // Still true on failure: the word was recognised, and take must not try it as something
        // else.
        if (next_ >= arguments_.size()) return fail(a + " needs a value"), true;
        line_.qtOptions.push_back(arguments_[next_++]);
      }
      return true;
    }
    return false;
  }

  // value is null only when the word had no equals sign. Names have to match whole; a shortened
  // one is unknown.
  void takeLong(const std::string& name, const char* value) {
    for (const TCommandEntry& c : COMMANDS)
      if (name == c.name) return value ? fail("--" + name + " takes no value") : takeCommand(c);
    for (const TInfoEntry& i : INFOS)
      if (name == i.name) return value ? fail("--" + name + " takes no value") : infos_.push_back(i.mode);
    for (const TOptionEntry& o : OPTIONS)
      if (name == o.name) return takeOption(o, value);
    fail("unknown option '" + shown("--" + name) + "'");
  }

  // "-s", "-fjson", "-f json", and several in one: "-sf json".
  void takeShorts(const std::string& a) {
    for (std::size_t k = 1; k < a.size(); ++k) {
      const char letter = a[k];
      // In "-sf json" s passes and f, the last letter, has no rest and takes the next argument. In
      // "-fjson" f gets "json" and the loop ends.
      if (!takeShort(letter, k + 1 < a.size() ? &a[k + 1] : nullptr)) return;
    }
  }

  // False when the rest of the word was the option's value (or wrong).
  bool takeShort(char letter, const char* rest) {
    for (const TCommandEntry& c : COMMANDS)
      if (letter == c.shortName) return takeCommand(c), true;
    for (const TInfoEntry& i : INFOS)
      if (letter == i.shortName) return infos_.push_back(i.mode), true;
    for (const TOptionEntry& o : OPTIONS)
      if (letter == o.shortName) {
        if (!o.valueName) return takeOption(o, nullptr), true;
        return takeOption(o, rest), false;
      }
    fail("unknown option '" + shown(std::string("-") + letter) + "'");
    return false;
  }

  void takeCommand(const TCommandEntry& c) {
    // Mode::Window stands for no command so far. The repeat is tested first so that it gets the
    // more exact message.
    if (line_.mode == c.mode) return fail(std::string("give --") + c.name + " only once");
    if (line_.mode != Mode::Window) return fail("give only one of " + commandList(allCommands()));
    line_.mode = c.mode;
    line_.extension = c.extension;
  }

  void takeOption(const TOptionEntry& o, const char* value) {
    const std::string option = std::string("--") + o.name;
    // The short and the long form share one table entry, so -f json followed by --format text is
    // found to be a repeat.
    if (std::find(given_.begin(), given_.end(), &o) != given_.end())
      return fail("give " + option + " only once");
    given_.push_back(&o);
    if (!o.valueName) {
      if (value) return fail(option + " takes no value");
      line_.*o.flag = true;
      return;
    }
    std::string v;
    if (value) {
      v = value;
    } else {
      if (next_ >= arguments_.size()) return fail(option + " needs " + o.valueName);
      // Whatever comes next is the value, even if it starts with a dash.
      v = arguments_[next_++];
    }
    if (v.empty()) return fail(option + " needs " + o.valueName);
    if (!o.choices.empty() && std::find(o.choices.begin(), o.choices.end(), v) == o.choices.end()) {
      std::string choices;
      // The choices text and json become "text or json"; a third would put a comma after the
      // first.
      for (std::size_t i = 0; i < o.choices.size(); ++i)
        choices += (i == 0 ? "" : i + 1 == o.choices.size() ? " or " : ", ") + o.choices[i];
      return fail(option + " is " + choices + ", not '" + shown(v) + "'");
    }
    line_.*o.value = v;
  }

  // Returns the first problem found, or an empty text. It runs after all arguments are read, so
  // options may stand before their command. It also changes line_, moving OUT from the files to
  // its own field.
  std::string checkCombination() {
    const Mode mode = line_.mode;
    for (const TOptionEntry* o : given_)
      if (std::find(o->commands.begin(), o->commands.end(), mode) == o->commands.end())
        return std::string("--") + o->name + " goes with " + commandList(o->commands);
    const std::vector<std::string>& files = line_.files;
    if (mode == Mode::Window) {
      if (files.size() > 1) return "the window opens one file, not " + std::to_string(files.size());
      if (!files.empty() && files.front() == STANDARD_STREAM)
        return "the window opens a file, not standard input";
      return {};
    }
    // Not null: the window has returned above, and parse handles the other modes without a command
    // before calling this.
    const TCommandEntry& c = *commandOf(mode);
    const std::string command = std::string("--") + c.name;
    if (!line_.qtOptions.empty())
      return shown(line_.qtOptions.front()) + " is for the window, not for " + command;
    if (files.empty()) return command + " needs a network file";
    // --png a.vlt b.png ends with a.vlt in files and b.png in out. With three or more names
    // nothing is moved, and the next check asks for --output-dir.
    if (c.outputs == Outputs::OutOrFolder && line_.outputDir.empty()) {
      if (files.size() == 1) return command + " needs the network file and the file to write";
      if (files.size() == 2) {
        line_.out = files.back();
        line_.files.pop_back();
      }
    }
    if (line_.files.size() > 1 && c.outputs != Outputs::Stdout && line_.outputDir.empty())
      return command + " with several files needs --output-dir";
    // OUT is no longer among the files, so - for both FILE and OUT reads standard input once and
    // is accepted.
    if (std::count(line_.files.begin(), line_.files.end(), STANDARD_STREAM) > 1)
      return "standard input (-) can be read only once";
    if (!line_.outputDir.empty() &&
        std::find(line_.files.begin(), line_.files.end(), STANDARD_STREAM) != line_.files.end())
      return "standard input (-) has no name to write under in --output-dir";
    return {};
  }

  // Keeps the first text only, since takeShorts can go on to further letters after an error.
  void fail(const std::string& text) {
    if (error_.empty()) error_ = text;
  }

  static TCommandLine failed(const std::string& text) {
    TCommandLine c;
    c.mode = Mode::Error;
    c.error = text;
    return c;
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 1;
  bool endOfOptions_ = false;
  TCommandLine line_;
  std::vector<Mode> infos_;
  // Points into OPTIONS, whose entries stay in place because the vector is constant.
  std::vector<const TOptionEntry*> given_;
  std::string error_;
};

constexpr std::size_t HELP_WIDTH = 80;
constexpr std::size_t HELP_COLUMN = 26;  // where the options' descriptions start

// The words of text in lines of at most HELP_WIDTH columns, every line
// indented by `indent`; the first line continues `head`.
std::string wrapped(std::string head, const std::string& text, std::size_t indent) {
  std::string out;
  std::string line = std::move(head);
  // The head for "--solution FILE OUT" takes 27 columns with its margins, one more than
  // HELP_COLUMN, so it stands alone; the one for "--netlist FILE" takes 22 and is padded.
  if (line.size() > indent) {  // a head too wide for the column gets a line of its own
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
    line.clear();
  }
  line.resize(indent, ' ');
  std::size_t start = 0;
  // True while the line holds no word. A word too long for the width is then still added, without
  // a space before it.
  bool empty = true;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!empty && line.size() + 1 + word.size() > HELP_WIDTH) {
      out += line + "\n";
      line = std::string(indent, ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  return out + line + "\n";
}

// Four blanks stand in for a missing short name, so the long names line up. The two at the end
// count towards the column and keep a gap before the description.
std::string optionHead(char shortName, const std::string& name, const std::string& value) {
  std::string head = "  ";
  head += shortName ? std::string("-") + shortName + ", " : std::string("    ");
  head += "--" + name;
  if (!value.empty()) head += " " + value;
  return head + "  ";
}

}  // namespace

TCommandLine parseCommandLine(const std::vector<std::string>& arguments) { return Parser(arguments).parse(); }

bool runsWithoutQt(const TCommandLine& c) {
  if (c.mode == Mode::Window) return false;
  const TCommandEntry* command = commandOf(c.mode);
  // No table entry means help, version or an error, as the window is ruled out above.
  return !command || command->plain;
}

std::string helpText(bool all) {
  std::string out = "Usage: voltaro [FILE]\n";
  for (const TCommandEntry& c : COMMANDS) {
    // The options that go with this command, in brackets: for --solve it becomes [--format
    // text|json].
    std::string options;
    for (const TOptionEntry& o : OPTIONS) {
      if (isOutputDir(o) || std::find(o.commands.begin(), o.commands.end(), c.mode) == o.commands.end())
        continue;
      std::string value = o.valueName ? std::string(" ") + o.valueName : "";
      if (!o.choices.empty()) {
        value = " ";
        for (std::size_t i = 0; i < o.choices.size(); ++i) value += (i ? "|" : "") + o.choices[i];
      }
      options += std::string(" [--") + o.name + value + "]";
    }
    out += std::string("       voltaro --") + c.name + " " + c.arguments + options + "\n";
    // A command that can write into a folder gets a second usage line.
    if (c.outputs != Outputs::Stdout)
      out += std::string("       voltaro --") + c.name + " FILE... --output-dir DIR" + options + "\n";
  }
  out += "\n";
  out += wrapped("",
                 "Draws and solves direct-current resistor networks. Without a command it opens its "
                 "window, with FILE opened when one is given. The commands need no display.",
                 0);
  out += "\nCommands:\n";
  for (const TCommandEntry& c : COMMANDS)
    out += wrapped(optionHead(c.shortName, c.name, c.arguments), c.help, HELP_COLUMN);
  out += "\nOptions:\n";
  for (const TOptionEntry& o : OPTIONS) out += wrapped(optionHead(o.shortName, o.name, o.valueName ? o.valueName : ""), o.help, HELP_COLUMN);
  for (const TInfoEntry& i : INFOS) out += wrapped(optionHead(i.shortName, i.name, ""), i.help, HELP_COLUMN);
  if (all) {
    out += "\nQt's options, for the window only (also with --):\n";
    for (const TQtEntry& q : QT_OPTIONS) {
      std::string head = std::string("  -") + q.name + (q.valueName ? std::string(" ") + q.valueName : "") + "  ";
      out += wrapped(head, std::string(q.help) + ".", HELP_COLUMN);
    }
  }
  out += "\n";
  out += wrapped("",
                 "A FILE of - reads the network from standard input, an OUT of - writes to standard "
                 "output; -- ends the options, so a file name may start with -.",
                 0);
  out += "\n";
  out += wrapped("",
                 "Exit status: 0 done (--solve, --solution, --png or --svg with --results: every "
                 "circuit valid), 1 a circuit error (those only), 2 a file could not be read or written or is damaged, or the command line "
                 "is wrong; with several files, the worst of them.",
                 0);
  out += "\nExamples:\n"
         "  voltaro --solve --format json class/*.vlt > results.jsonl\n"
         "  voltaro --png --output-dir pictures class/*.vlt\n";
  return out;
}

}  // namespace app
