// The texts of e-mail play: turn-file names, base64 lines and the mail
// server's replies cut anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net.h"

namespace {

TEST(TurnFiles, NamesComeFromTheAddressTheTurnAndThePhase) {
    struct Case {
        const char* address;
        const char* expected;
    };
    for (const Case& c : {Case{"seat3@example.org", "eMail\\seat3_007_Waffen.vzm"},
                          Case{"playerone", "eMail\\play_007_Waffen.vzm"},
                          Case{"../../etc/x@h", "eMail\\.._.._etc_x_007_Waffen.vzm"},
                          Case{"a\\b c@h", "eMail\\a_b_c_007_Waffen.vzm"}})
        EXPECT_EQ(turnFileName(c.address, 7, "Waffen"), c.expected) << c.address;
    // One run's files of one name keep apart.
    TurnFileNames names;
    EXPECT_EQ(names.take("eMail\\hans_003_Feuer.vzm"), "eMail\\hans_003_Feuer.vzm");
    EXPECT_EQ(names.take("eMail\\hans_003_Feuer.vzm"), "eMail\\hans_003_Feuer_2.vzm");
    EXPECT_EQ(names.take("eMail\\hans_003_Feuer.vzm"), "eMail\\hans_003_Feuer_3.vzm");
    EXPECT_EQ(names.take("eMail\\grete_003_Feuer.vzm"), "eMail\\grete_003_Feuer.vzm");
}

TEST(Base64, LinesOfFiftySevenBytesInTheStandardAlphabet) {
    auto encode = [](const std::string& text) {
        return encodeBase64(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(encode("Man"), "TWFu");
    EXPECT_EQ(encode("Ma"), "TWE=");
    EXPECT_EQ(encode("M"), "TQ==");
    EXPECT_EQ(encode(""), "");
    const std::vector<uint8_t> bytes = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(encodeBase64(bytes), "+/+/");
    const std::string line = encode(std::string(100, 'x'));
    EXPECT_EQ(line.size(), 76u) << "at most 57 bytes a line";
}

TEST(MailHeaders, TheDateInUtcAndAnIdOfTimeFileAndDomain) {
    struct DateCase {
        int64_t seconds;
        const char* date;
    };
    for (const DateCase& c : {DateCase{0, "Thu, 01 Jan 1970 00:00:00 +0000"},
                              DateCase{951782400, "Tue, 29 Feb 2000 00:00:00 +0000"},
                              DateCase{1700000000, "Tue, 14 Nov 2023 22:13:20 +0000"}})
        EXPECT_EQ(mailDate(c.seconds), c.date) << c.seconds;
    struct IdCase {
        const char* attachment;
        const char* sender;
        const char* id;
    };
    for (const IdCase& c : {IdCase{"bob_002_Waffenphase.vzm", "hans@mail.example.org",
                                   "<1700000000.bob_002_Waffenphase_vzm@mail.example.org>"},
                            IdCase{"a b\xfc.vzm", "hans", "<1700000000.a_b__vzm@gorvantide>"},
                            IdCase{"x.vzm", "hans@", "<1700000000.x_vzm@gorvantide>"},
                            IdCase{"x.vzm", "hans@ex ample", "<1700000000.x_vzm@ex_ample>"}})
        EXPECT_EQ(mailMessageId(1700000000, c.attachment, c.sender), c.id) << c.attachment << " " << c.sender;
}

TEST(QuotedPrintable, EightBitBytesEqualsAndLineEndBlanksAreCoded) {
    struct Case {
        std::string text;
        std::string coded;
    };
    const std::string x75(75, 'x');
    for (const Case& c : {Case{"Hallo hans!\nViel Gl\xfc" "ck! grete\n", "Hallo hans!\r\nViel Gl=FCck! grete\r\n"},
                          Case{"a=b \n\tc\t", "a=3Db=20\r\n\tc=09"},
                          Case{"\xc4\xd6\xdc\xdf\n", "=C4=D6=DC=DF\r\n"},
                          Case{x75 + "x\n", x75 + "x\r\n"},
                          Case{x75 + "yz\n", x75 + "=\r\nyz\r\n"},
                          Case{std::string(74, 'x') + "\xfc", std::string(74, 'x') + "=\r\n=FC"}})
        EXPECT_EQ(encodeQuotedPrintable(c.text), c.coded) << c.text;
}

// A reply counts once its last line is there, however the reads cut it.
TEST(SmtpReplies, TheLastLineOfEachReplyGivesItsCode) {
    const std::string replies = "220 mail ESMTP\r\n250-mail greets you\r\n250-SIZE 1000\r\n250 HELP\r\n354 go on\r\n";
    for (std::size_t piece : {std::size_t(1), std::size_t(5), replies.size()}) {
        SmtpReplyReader reader;
        std::vector<std::string> codes;
        for (std::size_t at = 0; at < replies.size(); at += piece)
            for (const std::string& code : reader.feed(std::string_view(replies).substr(at, piece))) codes.push_back(code);
        EXPECT_EQ(codes, (std::vector<std::string>{"220", "250", "354"})) << "pieces of " << piece;
    }
    SmtpReplyReader reader;
    EXPECT_TRUE(reader.feed("550 no such user").empty()) << "no line end yet";
    EXPECT_EQ(reader.feed("\n"), std::vector<std::string>{"550"});
}

}  // namespace
