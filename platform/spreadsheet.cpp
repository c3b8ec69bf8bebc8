#include "platform/spreadsheet.h"

#include <stdlib.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/process.h"

namespace sheet {
namespace {

// LibreOffice reads bytes that are no workbook as text, and their control
// bytes end up in the cells; no worksheet holds them.
bool holdsControlBytes(std::string_view csv) {
    return std::any_of(csv.begin(), csv.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
}

// Hands the file to `piece` a piece at a time, as long as it answers true;
// false when it answered false or the file could not be read to its end.
bool eachPiece(const std::filesystem::path& path, const std::function<bool(std::string_view)>& piece) {
    std::ifstream in(path, std::ios::binary);
    std::string buffer(1 << 16, '\0');
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && !piece(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount()))))
            return false;
    }
    return in.eof();
}

// Macros never run, and links to outside data are never updated. Every
// formula of an .xlsx or an .ods is computed again as the workbook loads
// (0: always), not taken from the results stored with it, which a program
// that leaves the computing to the spreadsheet stores stale (xlsxwriter
// stores 0); LibreOffice computes an .xls's formulas on load by itself. The
// computing reaches nothing outside the file: with links never updated, a
// WEBSERVICE formula is an error and sends no request, and a reference to
// another workbook gives the value stored with the link.
//
// LibreOffice opens every address through the content providers its
// configuration lists; the profile lists those of local files and of a
// workbook's own parts only, in place of LibreOffice's list, so nothing a
// workbook names reaches a network (web, WebDAV, FTP, CMIS). LibreOffice 7.4
// loads a picture a sheet links while the workbook loads, whatever the link
// settings say (its block of untrusted links asks for the document's name,
// which it has only once loaded): such a request now fails inside
// LibreOffice. A picture linked at a local path is still read, as the
// workbook itself is; the conversion's limits hold what that may cost.
const char* kProfileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>1</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.ucb.Configuration/ContentProviders/Local/SecondaryKeys"><node oor:name="Office" oor:op="replace"><node oor:name="ProviderData">
<node oor:name="Provider1" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.HierarchyContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.sun.star.hier</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider2" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.FileContentProvider</value></prop><prop oor:name="URLTemplate"><value>file</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider8" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.PackageContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.sun.star.pkg</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider9" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.ExpandContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.sun.star.expand</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider10" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.TransientDocumentsContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.sun.star.tdoc</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider11" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.PackageContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.sun.star.zip</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider14" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.ExtensionContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.sun.star.extension</value></prop><prop oor:name="Arguments"><value/></prop></node>
<node oor:name="Provider16" oor:op="replace"><prop oor:name="ServiceName"><value>com.sun.star.ucb.ImageContentProvider</value></prop><prop oor:name="URLTemplate"><value>vnd.libreoffice.image</value></prop><prop oor:name="Arguments"><value/></prop></node>
</node></node></item>
</oor:items>
)";

// A fresh private folder under the system's temporary folder, removed with the object.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovik-sheet-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// A name no one can guess: 128 random bits in hex; empty when the system
// gives none.
std::string randomName() {
    unsigned char bytes[16];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    std::string name;
    for (const unsigned char b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        name += hex;
    }
    return name;
}

// Where LibreOffice puts its socket, the first of them it may write into.
const char* const kOfficeSocketFolders[] = {"/tmp", "/var/tmp"};

// True when the socket at the path is there but nothing listens on it.
bool isDeadSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool dead = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
                      errno == ECONNREFUSED;
    ::close(fd);
    return dead;
}

int g_conversionProcessorMs = kConversionProcessorMs;
int g_conversionIdleMs = kConversionIdleMs;
std::int64_t g_conversionMemoryBytes = kConversionMemoryBytes;
int g_conversionClockMs = kConversionClockMs;

}  // namespace

void setConversionProcessorTimeLimit(int ms) { g_conversionProcessorMs = ms; }
int conversionProcessorTimeLimit() { return g_conversionProcessorMs; }
void setConversionIdleLimit(int ms) { g_conversionIdleMs = ms; }
int conversionIdleLimit() { return g_conversionIdleMs; }
void setConversionMemoryLimit(std::int64_t bytes) { g_conversionMemoryBytes = bytes; }
std::int64_t conversionMemoryLimit() { return g_conversionMemoryBytes; }
void setConversionClockLimit(int ms) { g_conversionClockMs = ms; }
int conversionClockLimit() { return g_conversionClockMs; }

std::vector<std::string> officeSocketsIn(const std::string& nativeFolder) {
    const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_SingleOfficeIPC_";
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(nativeFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code statError;
        if (name.starts_with(prefix) && it->symlink_status(statError).type() == std::filesystem::file_type::socket)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void removeDeadOfficeSockets(const std::string& nativeFolder, const std::vector<std::string>& before) {
    for (const std::string& name : officeSocketsIn(nativeFolder)) {
        if (std::find(before.begin(), before.end(), name) != before.end()) continue;
        const std::string path = (std::filesystem::path(nativeFolder) / name).string();
        // As LibreOffice itself does with a socket nobody answers on.
        if (isDeadSocket(path)) ::unlink(path.c_str());
    }
}

CsvStatus convertToCsv(const std::string& gamePath, const std::function<void(std::string_view piece)>& read) {
    std::string program = proc::findProgram("soffice");
    if (program.empty()) program = proc::findProgram("libreoffice");
    if (program.empty()) return CsvStatus::NoLibreOffice;
    TempFolder temp;
    if (temp.path.empty()) return CsvStatus::Failed;
    // LibreOffice first asks for one of itself already running, at a socket
    // in /tmp named after its profile's address, and hands whoever answers
    // there its whole command line and the work. Another user who learns the
    // address listens there first: the profile has a name no one can guess,
    // in a folder no one else may list, and its address goes through the
    // environment, which only we may read, not on the command line, which
    // every user may.
    const std::string profileName = randomName();
    if (profileName.empty()) return CsvStatus::Failed;
    const std::filesystem::path profile = temp.path / profileName;
    const std::filesystem::path out = temp.path / "out";
    // LibreOffice's own temporary files go with ours, also when it is ended
    // or stops at the size limit.
    const std::filesystem::path tmp = temp.path / "tmp";
    std::error_code ec;
    std::filesystem::create_directories(profile / "user", ec);
    std::filesystem::create_directories(out, ec);
    std::filesystem::create_directories(tmp, ec);
    std::ofstream(profile / "user" / "registrymodifications.xcu") << kProfileSettings;
    // An absolute path: a file name can never be read as an option.
    const std::string input = std::filesystem::absolute(files::toNative(gamePath)).string();
    const std::vector<std::string> args = {
        "--headless", "--norestore", "--nolockcheck", "--nodefault", "--nologo",
        // Comma, double quote, UTF-8, from line 1, cells as shown, worksheet 1.
        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,1",
        "--outdir", out.string(), input,
    };
    std::vector<std::vector<std::string>> socketsBefore;
    for (const char* folder : kOfficeSocketFolders) socketsBefore.push_back(officeSocketsIn(folder));
    const proc::RunResult run =
        proc::run(program, args, files::fromNative(temp.path.string()),
                  {.processorMs = g_conversionProcessorMs,
                   .idleMs = g_conversionIdleMs,
                   .fileBytes = static_cast<std::int64_t>(kMaxCsvBytes),
                   .memoryBytes = g_conversionMemoryBytes,
                   .clockMs = g_conversionClockMs},
                  {{"TMPDIR", tmp.string()}, {"UserInstallation", "file://" + profile.string()}});
    for (std::size_t i = 0; i < socketsBefore.size(); ++i)
        removeDeadOfficeSockets(kOfficeSocketFolders[i], socketsBefore[i]);
    if (!run.started) return CsvStatus::Failed;
    std::filesystem::path csv;
    for (const auto& entry : std::filesystem::directory_iterator(out, ec))
        if (entry.path().extension() == ".csv") {
            csv = entry.path();
            break;
        }
    // Cut at the limit: whether LibreOffice took that well or not, the sheet is too large.
    if (!csv.empty() && std::filesystem::file_size(csv, ec) >= kMaxCsvBytes) return CsvStatus::TooLarge;
    if (run.memoryExceeded) return CsvStatus::MemoryLimit;
    if (run.processorTimeExceeded) return CsvStatus::ProcessorTimeLimit;
    if (run.hung) return CsvStatus::NoProgress;
    if (run.clockTimeExceeded) return CsvStatus::ClockLimit;
    if (run.exitCode != 0 || csv.empty()) return CsvStatus::Failed;
    if (!eachPiece(csv, [](std::string_view piece) { return !holdsControlBytes(piece); })) return CsvStatus::Failed;
    if (!eachPiece(csv, [&](std::string_view piece) {
            read(piece);
            return true;
        }))
        return CsvStatus::Failed;
    return CsvStatus::Ok;
}

}  // namespace sheet
