/*
 * Checks that a fixed local time is returned until it is cleared, and that short dates follow the
 * locale named in the environment. The date tests set LC_TIME, expect the C format for plain and
 * unknown locales, and compare the program's own locale before and after. A locale with another
 * charset is compiled into a scratch folder first and used in a child process, which sends its
 * date back through a pipe. Where that locale cannot be built, the test is skipped.
 */
#include "platform/clock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <gtest/gtest.h>
#include <string>

#include "tests/platform/environment_guard.h"
#include "tests/platform/scratch_folder.h"

namespace remnexa::platform {
namespace {

using remnexa::testing::EnvironmentGuard;
using remnexa::testing::ScratchFolder;

// Compiles a locale into `folder`; false when the tools or sources are missing.
bool BuildLocale(const std::string& folder, const char* source, const char* charset, const char* name) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const std::string target = folder + "/" + name;
        execlp("localedef", "localedef", "-i", source, "-f", charset, target.c_str(), nullptr);
        // Reached only when localedef could not be started. The nonzero status makes the parent
        // return false, and _exit keeps the child from running the test program's exit handlers.
        _exit(127);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Clock, FixedTimeIsReturnedUntilCleared) {
    SetFixedLocalTime({2007, 3, 1, 14, 30, 5});
    const LocalTime fixed = GetLocalTime();
    EXPECT_EQ(fixed.year, 2007);
    EXPECT_EQ(fixed.month, 3);
    EXPECT_EQ(fixed.day, 1);
    EXPECT_EQ(fixed.hour, 14);
    EXPECT_EQ(fixed.minute, 30);
    EXPECT_EQ(fixed.second, 5);
    ClearFixedLocalTime();
    // The real time cannot be known here, so only the ranges of month and day are checked.
    const LocalTime now = GetLocalTime();
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
}

TEST(FormatShortDate, FollowsLcTimeWithoutChangingTheProgramLocale) {
    // A null locale only asks for the current one. The answer is copied because a later setlocale
    // call may overwrite the C library's string.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    EnvironmentGuard environment;
    // LC_ALL outranks LC_TIME, so it must be unset for the values below to count.
    environment.Set("LC_ALL", std::nullopt);
    environment.Set("LANG", std::nullopt);
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        environment.Set("LC_TIME", locale);
        EXPECT_EQ(FormatShortDate(2007, 3, 1), "03/01/07") << locale;
        // The year is cut to its last two digits, so 2159 reads 59.
        EXPECT_EQ(FormatShortDate(2159, 6, 4), "06/04/59") << locale;
    }
    // An unknown locale falls back to the C format.
    environment.Set("LC_TIME", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(FormatShortDate(1980, 1, 1), "01/01/80");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST(FormatShortDate, GivesTheLocaleFormatAsUtf8WhateverItsCharset) {
    ScratchFolder locales;
    if (!BuildLocale(locales.Path(), "ko_KR", "EUC-KR", "ko_KR.EUC-KR"))
        GTEST_SKIP() << "cannot build a locale here";
    // In a child: the C library keeps a locale loaded from LOCPATH for good,
    // which the leak checker would count against this program.
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(result[0]);
        setenv("LOCPATH", locales.Path().c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LC_TIME", "ko_KR.EUC-KR", 1);
        const std::string date = FormatShortDate(2007, 3, 1);
        (void)!write(result[1], date.data(), date.size());
        _exit(0);
    }
    // The parent must drop its own write end, or the read loop would never see the end of the
    // pipe.
    close(result[1]);
    std::string date;
    char chunk[256];
    for (ssize_t got; (got = read(result[0], chunk, sizeof chunk)) > 0;) date.append(chunk, static_cast<size_t>(got));
    close(result[0]);
    waitpid(child, nullptr, 0);
    // The signs after the numbers take three bytes each, as UTF-8 writes them; the locale's own
    // EUC-KR would use two.
    EXPECT_EQ(date, "2007\xEB\x85\x84 03\xEC\x9B\x94 01\xEC\x9D\xBC");
}

}  // namespace
}  // namespace remnexa::platform
