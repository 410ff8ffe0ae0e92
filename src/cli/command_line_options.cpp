#include "command_line_options.h"

#include "address_list.h"
#include "command_line_locations.h"
#include "phone_panel.h"
#include "printable_text.h"
#include "settings_file.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vorla {

namespace {

constexpr int kUsageError = 2;
constexpr int kMaxStripHeight = 100000;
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
    bool nameColours = false;
    bool retryFailed = false;
    bool verify = false;
    bool dryRun = false;
    int connections = 4;
    std::string configFolder;
    std::string cookiesFile;
    std::string proxy;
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
    bool cutAtBlank = false;
    std::string configFolder;
    CLI::Option* widthOption = nullptr;
    CLI::Option* heightOption = nullptr;
    CLI::Option* cleanOption = nullptr;
    CLI::Option* skipOption = nullptr;
    CLI::Option* cutOption = nullptr;
};

// Seconds of a pause: from 0 to a day.
const CLI::Range kSeconds(0.0, 86400.0, "SECONDS");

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

// A width in pixels as the conversion takes it: a whole number from 1 to the window's largest width.
std::string checkedWidth(const std::string& text, const std::string& option) {
    const std::optional<int> width = parsePanelInteger(text);
    if (!width || *width < 1 || *width > kPhoneMaxWidth)
        throw CLI::ValidationError(option, "the width is a whole number from 1 to " + std::to_string(kPhoneMaxWidth) +
                                               ", not " + text);
    return text;
}

// The height at which strips are cut: a whole number of pixels, at least 1.
std::string checkedHeight(const std::string& text, const std::string& option) {
    const std::optional<int> height = parsePanelInteger(text);
    if (!height || *height < 1 || *height > kMaxStripHeight)
        throw CLI::ValidationError(option, "the height is a whole number from 1 to " + std::to_string(kMaxStripHeight) +
                                               ", not " + text);
    return text;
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
    settings.widthText = checkedWidth(parts[0], "--phone");
    if (parts.size() > 1 && !parts[1].empty())
        settings.heightText = checkedHeight(parts[1], "--phone");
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

// A folder-name pattern whose every "{...}" is one of the placeholders.
std::string checkedNamePattern(const std::string& pattern) {
    for (std::size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', open + 1)) {
        const std::size_t close = pattern.find('}', open);
        const std::string name = pattern.substr(open, close == std::string::npos ? close : close - open + 1);
        if (name != "{site}" && name != "{id}" && name != "{title}")
            throw CLI::ValidationError("--name", "unknown placeholder " + name + " (known: {site}, {id}, {title})");
    }
    return pattern;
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
        ->check(kSeconds);
    command
        .add_option("--blocked-delay", args.blockedDelay,
                    "Seconds before the next product of a site that refused one (default 60)")
        ->check(kSeconds);
    command.add_flag("--stop-when-blocked", args.stopWhenBlocked, "End the run when a site refuses a product");
    command.add_flag("--json", args.json, "One JSON object per line for scripts");
    command
        .add_option("--config-dir", args.configFolder, "Folder of the window's Config.ini (default: the window's own)")
        ->type_name("DIR");
    command
        .add_option("--proxy", args.proxy,
                    "Send every request through this proxy (http://host:port, socks5h://host:port); default: the "
                    "https_proxy, http_proxy or all_proxy variable")
        ->type_name("URL");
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
    command.add_flag("--name-colours", args.nameColours,
                     "Name each colour picture by its colour as the page names it (05-颜色图-白色.jpg)");
    command.add_flag("--retry-failed", args.retryFailed, "Fetch again the pictures that failed in an earlier run");
    command.add_option("--retry-wait", args.retryWait, "Seconds before the first retry of a picture (default 1)")
        ->check(kSeconds);
    command
        .add_option("--connections", args.connections,
                    "Pictures fetched at once, each over a connection of its own (default 4)")
        ->check(CLI::Range(1, 16));
    command.add_flag("--dry-run", args.dryRun,
                     "List each product and tell which rows would be fetched and which skipped; write nothing");
    command.add_flag("--verify", args.verify,
                     "On a rerun, compare each earlier file's SHA-256 with the manifest's, not only its size");
}

// The window's settings as the window reads them, from its Config.ini; nothing here ever writes the file.
Settings windowSettings(const std::string& configFolder) {
    if (configFolder.empty())
        return SettingsFile(CommandLineFileLocations()).load();
    std::error_code error;
    if (!std::filesystem::is_directory(configFolder, error))
        throw CLI::ValidationError("--config-dir", "no folder " + configFolder);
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
    options.proxy = args.proxy;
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
        options.namePattern = checkedNamePattern(args.namePattern);
    if (!args.phone.empty())
        options.phone = phoneSettings(args.phone, window);
    options.dedupe = args.dedupe;
    options.nameColours = args.nameColours || window.nameColours;
    options.retryFailed = args.retryFailed;
    options.retryWait = toMilliseconds(args.retryWait);
    options.connections = args.connections;
    options.verify = args.verify;
    options.dryRun = args.dryRun;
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
    args.cutOption = command.add_flag("--cut-at-blank,!--no-cut-at-blank", args.cutAtBlank,
                                      "End strips at a blank row within the last tenth of the maximum height, "
                                      "so that no line of text is cut (or not)");
    command
        .add_option("--config-dir", args.configFolder, "Folder of the window's Config.ini (default: the window's own)")
        ->type_name("DIR");
}

PhoneJobSettings convertSettings(const ConvertArguments& args) {
    const Settings window = windowSettings(args.configFolder);
    return PhoneJobSettings{
        .inputFolder = args.input,
        .outputFolder = args.output,
        .widthText = args.widthOption->count() > 0 ? checkedWidth(args.width, "--width") : window.picWidth,
        .heightText = args.heightOption->count() > 0 ? checkedHeight(args.height, "--max-height") : window.picHeight,
        .outputExtension = formatExtension(args.format),
        .quality = args.quality,
        .leaveOutMainAndColour = args.skipOption->count() > 0 ? args.skipSpecial : window.noSku,
        .clean = args.cleanOption->count() > 0 ? args.clean : window.autoDeletePhone,
        .cutAtBlank = args.cutOption->count() > 0 ? args.cutAtBlank : window.cutAtBlank,
    };
}

// What the options of `export` read into.
struct ExportArguments {
    std::string format;
    std::string pictures = "web";
    std::string output;
    std::vector<std::string> folders;
};

void addExportOptions(CLI::App& command, ExportArguments& args) {
    command.add_option("--format", args.format, "shopify, woocommerce, or csv (one row per picture)")
        ->required()
        ->check(CLI::IsMember({"shopify", "woocommerce", "csv"}));
    command
        .add_option("--pictures", args.pictures,
                    "Pictures by their web addresses or by their files in the product folders (default web)")
        ->check(CLI::IsMember({"web", "files"}));
    command.add_option("output", args.output, "The CSV file written")->required()->type_name("OUT.csv");
    command.add_option("folders", args.folders, "Product folders made by get")->required()->type_name("FOLDER");
}

ExportRequest exportRequest(const ExportArguments& args) {
    const ExportFormat format = args.format == "shopify"       ? ExportFormat::Shopify
                                : args.format == "woocommerce" ? ExportFormat::WooCommerce
                                                               : ExportFormat::Pictures;
    return {format, args.pictures == "files" ? PictureSource::Files : PictureSource::Web, args.output, args.folders};
}

} // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    CLI::App app{"Lists and downloads the pictures of product pages on shopping sites, many products at once, "
                 "each into a folder of its own with a manifest; converts folders of pictures into phone pictures.",
                 "vorla-cli"};
    app.set_version_flag("--version", std::string("vorla-cli ") + VORLA_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.require_subcommand(1);
    app.footer(
        "Exit codes: 0 all done, 1 some products failed, 2 usage error, 3 some blocked by the site, 4 the output\n"
        "cannot be written (full disk, no permission, another run on the same folder), 130 interrupted.\n"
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
    ExportArguments exportArgs;
    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write a shop's import file (Shopify, WooCommerce) or a list of pictures from product folders");
    addExportOptions(*exportCommand, exportArgs);

    CommandLine parsed;
    parsed.exitCode = kUsageError;
    const std::string first = argc > 1 ? argv[1] : "-";
    if (!first.starts_with("-") && first != "list" && first != "get" && first != "convert" && first != "export") {
        PrintError("未知的命令 " + first + "（命令有 list、get、convert、export）");
        return parsed;
    }
    try {
        app.parse(argc, argv);
        if (exportCommand->parsed()) {
            parsed.exportRequest = exportRequest(exportArgs);
            parsed.command = CommandLine::Command::Export;
            return parsed;
        }
        if (convert->parsed()) {
            parsed.convert = convertSettings(convertArgs);
            parsed.command = CommandLine::Command::Convert;
            return parsed;
        }
        CLI::App& command = list->parsed() ? *list : *get;
        const BatchArguments& args = list->parsed() ? listArgs : getArgs;
        parsed.batch = batchOptions(command, args);
        parsed.addresses = args.addresses;
        parsed.inputFile = args.inputFile;
        parsed.json = args.json;
        parsed.command = list->parsed() ? CommandLine::Command::List : CommandLine::Command::Get;
    } catch (const CLI::ParseError& error) {
        parsed.exitCode = app.exit(error) == 0 ? 0 : kUsageError;
    } catch (const std::invalid_argument&) {
        PrintError("此处应为数字");
    } catch (const std::out_of_range&) {
        PrintError("数字超出范围");
    }
    return parsed;
}

std::optional<std::vector<std::string>> BatchAddresses(const CommandLine& commandLine) {
    std::vector<std::string> addresses = commandLine.addresses;
    if (!commandLine.inputFile.empty()) {
        std::vector<std::string> listed;
        if (commandLine.inputFile == "-") {
            listed = ReadAddressList(std::cin);
        } else {
            std::ifstream in(commandLine.inputFile);
            if (!in) {
                PrintError("--input: 无法读取 " + commandLine.inputFile);
                return std::nullopt;
            }
            listed = ReadAddressList(in);
        }
        addresses.insert(addresses.end(), listed.begin(), listed.end());
    }
    if (addresses.empty()) {
        PrintError("没有给出商品地址（作为参数或用 -i FILE）");
        return std::nullopt;
    }
    return addresses;
}

} // namespace vorla
