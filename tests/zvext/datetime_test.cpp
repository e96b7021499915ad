// GETDATE and GETTIME: the text layout, and the handlers against the
// machine's local clock.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "datetime.h"
#include "recording_host.h"
#include "frame.h"

namespace {

// Fixed dates and times check the two formatters, and then the handlers are called by index
// through a recording host and compared with the real clock. Since the clock moves during a test,
// Now formats the current time and Stable accepts an answer only when the readings before and
// after the call agree. The handlers leave their text in the shared ResultBuffer, which the test
// fills with other text first so that an untouched buffer is noticed.
enum { GETDATE = 19, GETTIME = 20 };

TEST(DateTimeText, Dates) {
    struct Case {
        unsigned m, d, y;
        const char *text;
    } cases[] = {
        {3, 5, 1994, "03/05/94"},  {12, 31, 1999, "12/31/99"}, {1, 1, 2000, "01/01/00"},
        {7, 9, 1994, "07/09/94"},  {1, 1, 1980, "01/01/80"},   {12, 31, 2099, "12/31/99"},
        {2, 29, 2024, "02/29/24"},
    };
    for (const Case &c : cases) {
        // Eight characters and the terminator fill the array exactly. The year keeps only its last
        // two digits, so 1999 and 2099 both end in 99.
        char out[9];
        std::memset(out, '#', sizeof out);
        FormatDate(c.m, c.d, c.y, out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(DateTimeText, Times) {
    struct Case {
        unsigned h, m, s;
        const char *text;
    } cases[] = {
        {0, 0, 0, "00:00:00"},
        {9, 5, 7, "09:05:07"},
        {23, 59, 59, "23:59:59"},
        {13, 0, 0, "13:00:00"},
    };
    for (const Case &c : cases) {
        char out[9];
        FormatTime(c.h, c.m, c.s, out);
        EXPECT_STREQ(out, c.text);
    }
}

std::string Now(const char *format) {
    // The same clock the layer reads; time() may lag it by a tick.
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm fields;
    localtime_r(&ts.tv_sec, &fields);
    // Both formats used here give eight characters, well within 16; strftime leaves the array
    // undefined when the text does not fit.
    char out[16];
    strftime(out, sizeof out, format, &fields);
    return out;
}

// Calls the handler until the clock reads the same before and after it.
std::string Stable(RecordingHost &host, uint16_t index, const std::vector<Arg> &args, const char *format) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::string before = Now(format);
        EXPECT_EQ(host.Call(index, args), 0);
        // If the clock goes from 12:00:01 to 12:00:02 around the call, either text could be right,
        // so the attempt is thrown away. Equal readings leave one valid answer. Five misses in a
        // row count as a failure.
        if (Now(format) == before) {
            EXPECT_EQ(host.resultText, before);
            return host.resultText;
        }
    }
    ADD_FAILURE() << "clock never stable";
    return {};
}

TEST(DateTimeHandlers, AnswerTheLocalClockInTheResultBuffer) {
    RecordingHost host;
    struct Case {
        uint16_t index;
        const char *format;
    } cases[] = {{GETDATE, "%m/%d/%y"}, {GETTIME, "%H:%M:%S"}};
    for (const Case &c : cases) {
        // The old text is longer than the eight-character answer, so a missing terminator would
        // leave its tail visible in the comparison below.
        std::strcpy(ResultBuffer, "C:\\DOCS\\REPORT.TXT");
        std::string plain = Stable(host, c.index, {}, c.format);
        EXPECT_EQ(plain.size(), 8u);
        EXPECT_EQ(host.resultType, TYPE_STRING);
        EXPECT_EQ(host.resultValue, reinterpret_cast<intptr_t>(ResultBuffer));
        EXPECT_STREQ(ResultBuffer, plain.c_str());
        // Arguments are neither tested nor read.
        Stable(host, c.index, {Arg::Text("a"), Arg::Int(2), Arg::Text("c")}, c.format);
        // A single request on record, with three arguments on offer, leaves no room for fetching
        // them.
        EXPECT_EQ(host.requests.size(), 1u);
        EXPECT_EQ(host.Call(c.index, {}, 0), 0);
    }
}

}  // namespace
