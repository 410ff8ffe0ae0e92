#include "command_line.h"

#include "address_list.h"
#include "command_line_locations.h"
#include "convert_command.h"
#include "get_command.h"
#include "list_command.h"
#include "phone_panel.h"
#include "settings_file.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace vorla {

namespace {

constexpr int kUsageError = 2;
const std::vector<std::string> kFormats = {"jpg", "tif", "gif", "png"};

// What the options of `list` and `get` read into before the settings file fills the rest.
struct BatchArguments {
    std::vector<std::string> addresses;
    std::string inputFile;
    bool mainAndColour = true;
    bool background = false;
    double delay = 1.0;
    double blockedDelay = 60.0;
    double retryWait = 1.0;
    std::string outputFolder;
    std::string namePattern;
    std::string phone;
    bool json = false;
    bool stopWhenBlocked = false;
    bool dedupe = false;
    bool retryFailed = false;
    std::string configFolder;
    std::string cookiesFile;
    CLI::Option* mainOption = nullptr;
    CLI::Option* backgroundOption = nullptr;
};

// What the options of `convert` read into.
struct ConvertArguments {
    std::string input;
    std::string output;
    std::string width;
    std::string height;
    int quality = kPhoneDefaultQuality;
    std::string format = "jpg";
    bool clean = true;
    bool skipSpecial = false;
    std::string configFolder;
    CLI::Option* widthOption = nullptr;
    CLI::Option* heightOption = nullptr;
    CLI::Option* cleanOption = nullptr;
    CLI::Option* skipOption = nullptr;
};

std::chrono::milliseconds toMilliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

std::string formatExtension(std::string format) {
    if (format.starts_with("."))
        format.erase(0, 1);
    if (std::find(kFormats.begin(), kFormats.end(), format) == kFormats.end())
        throw CLI::ValidationError("--format", "must be one of jpg, tif, gif, png");
    return "." + format;
}

// "WIDTH[,MAXHEIGHT[,QUALITY[,FORMAT]]]" over the window's conversion settings.
PhoneJobSettings phoneSettings(const std::string& phoneText, const Settings& window) {
    PhoneJobSettings settings;
    settings.widthText = window.picWidth;
    settings.heightText = window.picHeight;
    settings.leaveOutMainAndColour = window.noSku;
    settings.clean = window.autoDeletePhone;
    std::vector<std::string> parts;
    std::stringstream in(phoneText);
    for (std::string part; std::getline(in, part, ',');)
        parts.push_back(part);
    if (parts.empty() || parts.size() > 4)
        throw CLI::ValidationError("--phone", "WIDTH[,MAXHEIGHT[,QUALITY[,FORMAT]]]");
    settings.widthText = parts[0];
    if (parts.size() > 1 && !parts[1].empty())
        settings.heightText = parts[1];
    if (parts.size() > 2 && !parts[2].empty()) {
        const std::optional<int> quality = parsePanelInteger(parts[2]);
        if (!quality || *quality < 0 || *quality > 100)
            throw CLI::ValidationError("--phone", "the quality is 0 to 100");
        settings.quality = *quality;
    }
    if (parts.size() > 3)
        settings.outputExtension = formatExtension(parts[3]);
    return settings;
}

void addBatchOptions(CLI::App& command, BatchArguments& args, bool forGet) {
    command.add_option("addresses", args.addresses, "Product page addresses");
    command.add_option("-i,--input", args.inputFile, "Read addresses from FILE, one a line ('-': standard input)")
        ->type_name("FILE");
    args.mainOption =
        command.add_flag("--main,!--no-main", args.mainAndColour, "List main and colour pictures (or not)");
    args.backgroundOption = command.add_flag("--background,!--no-background", args.background,
                                             "List the description's background pictures too (or not)");
    command.add_option("--delay", args.delay, "Seconds between two products of one site, with jitter (default 1)")
        ->check(CLI::NonNegativeNumber);
    command
        .add_option("--blocked-delay", args.blockedDelay,
                    "Seconds before the next product of a site that refused one (default 60)")
        ->check(CLI::NonNegativeNumber);
    command.add_flag("--stop-when-blocked", args.stopWhenBlocked, "End the run when a site refuses a product");
    command.add_flag("--json", args.json, "One JSON object per line for scripts");
    command
        .add_option("--config-dir", args.configFolder, "Folder of the window's Config.ini (default: the window's own)")
        ->type_name("DIR");
    command
        .add_option("--cookies", args.cookiesFile,
                    "Send the cookies of FILE (cookies.txt, Netscape format) to their sites")
        ->type_name("FILE");
    if (!forGet)
        return;
    command
        .add_option("-o,--output", args.outputFolder,
                    "Folder that receives one folder per product (default: the current folder)")
        ->type_name("DIR");
    command
        .add_option("--name", args.namePattern,
                    "Name of a product's folder from {site}, {id} and {title} (default {site}-{id})")
        ->type_name("PATTERN");
    command.add_option("--phone", args.phone, "Convert each product into phone pictures after its download")
        ->type_name("WIDTH[,MAXHEIGHT[,QUALITY[,FORMAT]]]");
    command.add_flag("--dedupe", args.dedupe, "Remove later copies of identical pictures within a product");
    command.add_flag("--retry-failed", args.retryFailed, "Fetch again the pictures that failed in an earlier run");
    command.add_option("--retry-wait", args.retryWait, "Seconds before the first retry of a picture (default 1)")
        ->check(CLI::NonNegativeNumber);
}

std::vector<std::string> allAddresses(const BatchArguments& args) {
    std::vector<std::string> addresses = args.addresses;
    if (args.inputFile.empty())
        return addresses;
    std::vector<std::string> listed;
    if (args.inputFile == "-") {
        listed = ReadAddressList(std::cin);
    } else {
        std::ifstream in(args.inputFile);
        if (!in)
            throw CLI::ValidationError("--input", "cannot read " + args.inputFile);
        listed = ReadAddressList(in);
    }
    addresses.insert(addresses.end(), listed.begin(), listed.end());
    return addresses;
}

// The window's settings as the window reads them, from its Config.ini; nothing here ever writes the file.
Settings windowSettings(const std::string& configFolder) {
    if (configFolder.empty())
        return SettingsFile(CommandLineFileLocations()).load();
    return SettingsFile(configFolder + "/").load();
}

BatchOptions batchOptions(const CLI::App& command, const BatchArguments& args) {
    const Settings window = windowSettings(args.configFolder);
    BatchOptions options;
    options.mainAndColour = args.mainOption->count() > 0 ? args.mainAndColour : window.mainPictuer;
    options.background = args.backgroundOption->count() > 0 ? args.background : window.background;
    options.delay = toMilliseconds(args.delay);
    options.blockedDelay = toMilliseconds(args.blockedDelay);
    options.stopWhenBlocked = args.stopWhenBlocked;
    if (!args.cookiesFile.empty()) {
        std::optional<std::vector<Cookie>> cookies = ReadCookiesTxt(args.cookiesFile);
        if (!cookies)
            throw CLI::ValidationError("--cookies", "cannot read " + args.cookiesFile);
        options.cookies = std::move(*cookies);
    }
    if (command.get_name() != "get")
        return options;
    if (!args.outputFolder.empty())
        options.outputFolder = args.outputFolder;
    if (!args.namePattern.empty())
        options.namePattern = args.namePattern;
    if (!args.phone.empty())
        options.phone = phoneSettings(args.phone, window);
    options.dedupe = args.dedupe;
    options.retryFailed = args.retryFailed;
    options.retryWait = toMilliseconds(args.retryWait);
    return options;
}

void addConvertOptions(CLI::App& command, ConvertArguments& args) {
    command.add_option("input", args.input, "Folder tree of pictures")->required();
    command.add_option("output", args.output, "Folder that receives the phone pictures")->required();
    args.widthOption = command.add_option("--width", args.width, "Width in pixels (default: the window's, 480)");
    args.heightOption =
        command.add_option("--max-height", args.height, "Strips are cut at this height (default: the window's, 960)");
    command.add_option("--quality", args.quality, "JPEG quality (default 90)")->check(CLI::Range(0, 100));
    command.add_option("--format", args.format, "Output format: jpg, tif, gif or png (default jpg)");
    args.cleanOption = command.add_flag("--clean,!--no-clean", args.clean,
                                        "Delete earlier phone pictures in the output first (or not)");
    args.skipOption = command.add_flag("--skip-special,!--no-skip-special", args.skipSpecial,
                                       "Leave out main and colour pictures (or not)");
    command
        .add_option("--config-dir", args.configFolder, "Folder of the window's Config.ini (default: the window's own)")
        ->type_name("DIR");
}

PhoneJobSettings convertSettings(const ConvertArguments& args) {
    const Settings window = windowSettings(args.configFolder);
    return PhoneJobSettings{
        .inputFolder = args.input,
        .outputFolder = args.output,
        .widthText = args.widthOption->count() > 0 ? args.width : window.picWidth,
        .heightText = args.heightOption->count() > 0 ? args.height : window.picHeight,
        .outputExtension = formatExtension(args.format),
        .quality = args.quality,
        .leaveOutMainAndColour = args.skipOption->count() > 0 ? args.skipSpecial : window.noSku,
        .clean = args.cleanOption->count() > 0 ? args.clean : window.autoDeletePhone,
    };
}

} // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Lists and downloads the pictures of product pages on shopping sites, many products at once, "
                 "each into a folder of its own with a manifest; converts folders of pictures into phone pictures.",
                 "vorla-cli"};
    app.set_version_flag("--version", std::string("vorla-cli ") + VORLA_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.require_subcommand(1);
    app.footer("Exit codes: 0 all done, 1 some products failed or were blocked, 2 usage error.\n"
               "Options that are not given take the window's Config.ini values where they apply; "
               "no option changes that file.");

    BatchArguments listArgs;
    CLI::App* list = app.add_subcommand("list", "Extract each product and print its rows: number, kind, address");
    addBatchOptions(*list, listArgs, false);
    BatchArguments getArgs;
    CLI::App* get = app.add_subcommand("get", "Download each product into DIR/<site>-<item id>/ with manifest.json");
    addBatchOptions(*get, getArgs, true);
    ConvertArguments convertArgs;
    CLI::App* convert = app.add_subcommand("convert", "Convert a folder tree of pictures into phone pictures");
    addConvertOptions(*convert, convertArgs);

    try {
        app.parse(argc, argv);
        if (convert->parsed())
            return RunConvertCommand(convertSettings(convertArgs), stdout);
        CLI::App& command = list->parsed() ? *list : *get;
        BatchArguments& args = list->parsed() ? listArgs : getArgs;
        const std::vector<std::string> addresses = allAddresses(args);
        if (addresses.empty())
            throw CLI::ValidationError("addresses", "no product address given (as arguments or with -i FILE)");
        const BatchOptions options = batchOptions(command, args);
        if (list->parsed())
            return RunListCommand(addresses, options, args.json, stdout);
        auto progress = Progress::make(Progress::styleFor(stdout, args.json), stdout);
        return RunGetCommand(addresses, options, *progress);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : kUsageError;
    } catch (const std::invalid_argument&) {
        std::cerr << "vorla-cli: a number was expected\n";
        return kUsageError;
    } catch (const std::out_of_range&) {
        std::cerr << "vorla-cli: a number is out of range\n";
        return kUsageError;
    }
}

} // namespace vorla
