// Platform benchmark: the text streams and UTF conversion over about 20 MB.
//
// Prints, with the file in the page cache:
//   write     WriteText of 300000 lines (mixed ASCII, accents, CJK, emoji)
//   read char ReadTextChar of the whole file
//   read line ReadTextLine of the whole file, 10000-unit buffer
//   utf8->16  Utf8ToUtf16 of the file's bytes
// Each figure is the best of five runs, in milliseconds and MB/s of file bytes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_timing.h"
#include "platform/file.h"
#include "platform/text_stream.h"
#include "platform/utf.h"

using namespace remnexa::platform;

using remnexa::bench::BestMilliseconds;

namespace {

void Report(const char* what, double milliseconds, double bytes) {
    std::printf("%-10s %8.1f ms  %7.1f MB/s\n", what, milliseconds, bytes / 1e6 / (milliseconds / 1000));
}

}  // namespace

int main() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("remnexa-platform-bench-" + std::to_string(getpid()))).string();
    const std::u16string line = u"Q: What is the capital of France? caf\u00E9 \u6771\u4EAC \xD83D\xDE00 answer\n";
    const int lines = 300000;

    const double write = BestMilliseconds([&] {
        TextStream stream;
        if (!OpenTextStream(stream, path, "wt")) std::exit(1);
        for (int i = 0; i < lines; ++i) WriteText(stream, line);
        CloseTextStream(stream);
    });
    std::string bytes;
    ReadWholeFile(path, bytes);
    const double size = static_cast<double>(bytes.size());

    size_t units = 0;
    const double readChar = BestMilliseconds([&] {
        TextStream stream;
        OpenTextStream(stream, path, "rt");
        units = 0;
        while (ReadTextChar(stream) >= 0) ++units;
        CloseTextStream(stream);
    });
    std::vector<char16_t> buffer(10000);
    const double readLine = BestMilliseconds([&] {
        TextStream stream;
        OpenTextStream(stream, path, "rt");
        while (ReadTextLine(stream, buffer.data(), buffer.size())) {
        }
        CloseTextStream(stream);
    });
    const double convert = BestMilliseconds([&] { units = Utf8ToUtf16(bytes).size(); });

    const double readWhole = BestMilliseconds([&] { ReadWholeFile(path, bytes); });
    std::printf("file: %.1f MB, %zu UTF-16 units\n", size / 1e6, units);
    Report("write", write, size);
    Report("read char", readChar, size);
    Report("read line", readLine, size);
    Report("utf8->16", convert, size);
    // RESULT lines for bench/run_all.sh: name, ms, reference, ms, goal.
    const std::pair<const char*, double> results[] = {
        {"write", write}, {"read_char", readChar}, {"read_line", readLine}, {"utf8_to_utf16", convert}};
    for (const auto& [name, milliseconds] : results)
        std::printf("RESULT platform.%s %.3f file_read %.3f -\n", name, milliseconds, readWhole);
    DeleteFile(path);
    return 0;
}
