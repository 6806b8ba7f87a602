/*
 * Turns the window programs' arguments into a WindowCommand and holds their usage text. The table
 * names each option with its kind and, for those with a value, a check; parseCommandLine works
 * from that table, and parseWindowCommand copies the outcome into WindowOptions. An option that is
 * absent leaves the default of its field. A new option needs a table entry, a line in
 * parseWindowCommand and one in windowUsage.
 */
#include "host/sdl/window_options.h"

#include "host/options/command_line.h"

namespace zorv::sdl {

namespace {

using options::OptionKind;

const options::Option windowOptions[] = {
    {"--help", OptionKind::help},
    {"-h", OptionKind::help},
    {"--version", OptionKind::version},
    {"--dir", OptionKind::value, options::notEmpty("a directory")},
    {"--fullscreen", OptionKind::flag},
    {"--scale", OptionKind::value, options::wholeNumberFrom(1, maxWindowScale)},
    {"--scaling", OptionKind::value,
     [](const std::string& value) {
       // The check asks the same lookup that parseWindowCommand later dereferences without a test;
       // the two have to go on accepting the same names.
       return image::scalingModeNamed(value) ? "" : options::mustBe("sharp, nearest or integer", value);
     }},
    {"--monitor", OptionKind::value,
     [](const std::string& value) {
       return image::monitorLookNamed(value) ? "" : options::mustBe("colour, green, amber or white", value);
     }},
    {"--mute", OptionKind::flag},
    {"--own-folder", OptionKind::flag},
};

}  // namespace

WindowCommand parseWindowCommand(std::span<const std::string> arguments) {
  WindowCommand command;
  options::CommandLine line;
  try {
    line = options::parseCommandLine(arguments, windowOptions, 1);
  } catch (const options::CommandLineError& error) {
    // A line that does not parse leaves the options at their defaults; the caller gets the action
    // and the message.
    command.action = WindowCommand::Action::fail;
    command.error = error.message;
    return command;
  }
  if (line.action == options::CommandLine::Action::help) command.action = WindowCommand::Action::help;
  if (line.action == options::CommandLine::Action::version) command.action = WindowCommand::Action::version;
  WindowOptions& chosen = command.options;
  if (line.has("--dir")) chosen.directory = line.value("--dir");
  chosen.fullScreen = line.has("--fullscreen");
  // The table's check admits 1 to maxWindowScale, so the 0 that stays without --scale cannot be
  // confused with a given value.
  if (line.has("--scale")) chosen.scale = options::wholeNumberOf(line.value("--scale"));
  if (line.has("--scaling")) chosen.scaling = *image::scalingModeNamed(line.value("--scaling"));
  if (line.has("--monitor")) chosen.monitor = *image::monitorLookNamed(line.value("--monitor"));
  chosen.mute = line.has("--mute");
  // Kept apart from the directory itself: "--dir ." gives the same text as the default, and only
  // this flag tells the two cases apart.
  chosen.directoryGiven = line.has("--dir");
  chosen.ownFolder = line.has("--own-folder");
  if (!line.arguments.empty()) chosen.figure = line.arguments.front();
  return command;
}

std::string windowUsage(std::string_view buildName) {
  const std::string name(buildName);
  // "usage: " takes 7 characters and the space after the name one more. For ZORV that makes 12
  // spaces, which puts "[--monitor" right under "[--dir". The scale range in the text below is
  // written out and has to be changed along with maxWindowScale.
  const std::string indent(name.size() + 8, ' ');
  return "usage: " + name + " [--dir DIR] [--fullscreen] [--scale N] [--scaling sharp|nearest|integer]\n" + indent +
         "[--monitor colour|green|amber|white] [--mute] [--own-folder] [FILE]\n"
         "  --dir DIR      where shape files and screenshots are read and written\n"
         "                 (default: the directory it is started from)\n"
         "  --fullscreen   start in full screen; F11 switches\n"
         "  --scale N      open the window at N times 320x240, 1 to 10\n"
         "  --scaling M    sharp: every pixel equally wide, edges smoothed (default);\n"
         "                 nearest: plain nearest neighbour; integer: whole-pixel blocks on black\n"
         "  --monitor L    colour (default), or a green, amber or white monochrome monitor\n"
         "  --mute         no warning tones\n"
         "  --own-folder   read and write in DOCUMENTS/ZORV (else ~/ZORV), made if missing\n"
         "  FILE           a shape file (an 8.3 name) to read when the help screen is left;\n"
         "                 its folder becomes the directory unless --dir is given\n"
         "  --help         show this and exit\n"
         "  --version      show the version and exit\n"
         "Keys of the window: F11 full screen, F12 screenshot (a PNG in DIR, named " +
         name +
         "-date-time.png).\n"
         "Closing the window, SIGTERM, SIGHUP or SIGINT save a figure that is not empty as RESCUEnn.SHP.\n";
}

}  // namespace zorv::sdl
