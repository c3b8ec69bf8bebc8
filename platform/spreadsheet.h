#pragma once
// Workbooks of spreadsheet programs (.xls, .xlsx, .ods, ...), converted to
// CSV by LibreOffice run headless, with a private profile in which macros
// never run and links to outside data are never updated: every cell as the
// sheet shows it (a formula's value, computed as the workbook loads, dates and
// numbers in their formats).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

enum class CsvStatus { Ok, NoLibreOffice, Failed, TooLarge, ProcessorTimeLimit, NoProgress, MemoryLimit, ClockLimit };
// LibreOffice writes a row for every row up to the last cell, with a field
// for every column up to the last: a CSV of this size or more is too large,
// and LibreOffice may write no file larger (it stops at this size).
constexpr std::uintmax_t kMaxCsvBytes = std::uintmax_t{64} << 20;
// The processor time a conversion may use, LibreOffice and every process it
// starts together: an ordinary workbook takes a second or two (however long
// a busy machine makes the player wait for it).
constexpr int kConversionProcessorMs = 60000;
// How long a conversion may go on using no processor time: it waits for
// something that never comes.
constexpr int kConversionIdleMs = 60000;
// How long by the clock a conversion may last, however little it works: ten
// times what the slowest workbook took on a processor shared with two dozen
// busy programs (about a minute), so that one crawling along at a hundredth
// of a processor does not hold the player for hours.
constexpr int kConversionClockMs = 10 * 60 * 1000;
// The memory of its own LibreOffice may hold while it converts: some four
// times what it takes for a sheet whose CSV reaches kMaxCsvBytes.
constexpr std::int64_t kConversionMemoryBytes = std::int64_t{1} << 30;
// Converts the workbook (a game path) with LibreOffice, which must be on the
// search path ("soffice" or "libreoffice"), to the first worksheet as CSV
// (commas, double quotes, UTF-8, cells as shown), handed to `read` piece by
// piece, never whole, once it is known to be the worksheet. Failed also when
// LibreOffice took the file for text that is no text (control bytes in its
// cells). A conversion that uses more processor time than its limit, goes
// on using none for its idle limit, holds more memory than its limit or is
// still running at its clock limit is ended with every process it started:
// ProcessorTimeLimit, NoProgress, MemoryLimit, ClockLimit.
CsvStatus convertToCsv(const std::string& gamePath, const std::function<void(std::string_view piece)>& read);

// The conversion's limits: kConversionProcessorMs, kConversionIdleMs,
// kConversionMemoryBytes and kConversionClockMs unless a test changes them.
void setConversionProcessorTimeLimit(int ms);
int conversionProcessorTimeLimit();
void setConversionIdleLimit(int ms);
int conversionIdleLimit();
void setConversionMemoryLimit(std::int64_t bytes);
std::int64_t conversionMemoryLimit();
void setConversionClockLimit(int ms);
int conversionClockLimit();

// LibreOffice listens for a second start of itself on a socket named
// "OSL_PIPE_<user>_SingleOfficeIPC_<hash of its profile>" in /tmp (in
// /var/tmp where /tmp cannot be written), which it removes when it ends, but
// not when it is ended. The names of such sockets in the folder (a native
// path), and the removal of those not among `before` that nothing listens on
// any more: what a conversion ended by a limit left there.
std::vector<std::string> officeSocketsIn(const std::string& nativeFolder);
void removeDeadOfficeSockets(const std::string& nativeFolder, const std::vector<std::string>& before);

}  // namespace sheet
