// Terminal addresses and the terminals file: what is taken, the name each
// terminal gets, and errors that name the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "terminals_file.h"

namespace {

using tavctl::TerminalAddress;

// A serial terminal as the platform names it.
#ifdef _WIN32
#define TEST_SERIAL_LINE "COM4@9600"
#else
// It has to be a literal, not a constant, as it is joined to the string literals around it in the
// test of the file. The baud rate is not the default of 115200, so that test shows the written
// rate is taken.
#define TEST_SERIAL_LINE "/dev/ttyUSB0@9600"
#endif

// One table covers both outcomes: with a canonical form the address must parse to it and to the
// name given, and with null it must be refused with an error that starts with the third text.
TEST(TavctlTerminals, AddressesParseToTheirCanonicalForm) {
    struct Case {
        const char* text;
        const char* canonical;  // null: refused
        const char* name;       // or the start of the error
    };
    // A missing port becomes 7420 and a missing baud rate 115200. The name is made from the
    // address so that it can be a folder on Windows: COM12 may stand alone, but COM3 and nul are
    // device names there and get the baud rate added, and con.example becomes con-example-7420
    // because a device name before a dot is reserved too. Bytes that cannot be printed appear as
    // \x and two digits in errors.
    const Case cases[] = {
        {"10.0.0.5", "10.0.0.5:7420", "10.0.0.5-7420"},
        {"10.0.0.5:7421", "10.0.0.5:7421", "10.0.0.5-7421"},
        {"gate-1.site.example", "gate-1.site.example:7420", "gate-1.site.example-7420"},
        {"", nullptr, "empty terminal address"},
        {"10.0.0.5:0", nullptr, "bad port \"0\""},
        {"10.0.0.5:65536", nullptr, "bad port \"65536\""},
        {"10.0.0.5:", nullptr, "bad port \"\""},
        {"10.0.0.5:80:81", nullptr, "bad port \"80:81\""},
        {"host name", nullptr, "bad host \"host name\""},
        {"a..b", nullptr, "bad host"},
        {":7420", nullptr, "bad host \"\""},
        {"con.example", "con.example:7420", "con-example-7420"},
        {"\xEF\xBB\xBF"
         "10.0.0.5",
         nullptr, "bad host \"\\xEF\\xBB\\xBF10.0.0.5\""},
        {"10.0.0.5:7\x01", nullptr, "bad port \"7\\x01\""},
#ifdef _WIN32
        {"COM3", "COM3@115200", "COM3-115200"},
        {"com9@9600", "COM9@9600", "COM9-9600"},
        {"com12@57600", "COM12@57600", "COM12"},
        {"COM0", nullptr, "bad serial port \"COM0\""},
        {"COM257", nullptr, "bad serial port \"COM257\""},
        {"COM3@1234", nullptr, "bad baud rate \"1234\""},
        {"COM3@", nullptr, "bad baud rate \"\""},
        {"/dev/ttyS0", nullptr, "bad serial port \"/dev/ttyS0\""},
#else
        {"COM3", nullptr, "\"COM3\": COM ports are Windows names"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0@115200", "ttyUSB0"},
        {"/dev/ttyS1@9600", "/dev/ttyS1@9600", "ttyS1"},
        {"/dev/serial/by-id/x@19200", "/dev/serial/by-id/x@19200", "serial-by-id-x"},
        {"/dev/ttyS0@1234", nullptr, "bad baud rate \"1234\""},
        {"/dev/ttyS0@", nullptr, "bad baud rate \"\""},
        {"/tmp/site/A", "/tmp/site/A@115200", "tmp-site-A"},
        {"/dev/nul@9600", "/dev/nul@9600", "nul-9600"},
        {"/", nullptr, "bad serial port \"/\""},
        {"/dev/@9600", nullptr, "bad serial port \"/dev/\""},
#endif
    };
    for (const Case& c : cases) {
        TerminalAddress address;
        std::string error;
        const bool parsed = tavctl::parseTerminalAddress(c.text, address, error);
        // Compared before anything else, as the name and the canonical form mean something only
        // after a successful parse.
        ASSERT_EQ(parsed, c.canonical != nullptr) << c.text << ": " << error;
        if (parsed) {
            EXPECT_EQ(tavctl::formatTerminalAddress(address), c.canonical) << c.text;
            EXPECT_EQ(address.name, c.name) << c.text;
            // A name made from an address has to pass the same rules as one written in a file.
            EXPECT_TRUE(tavctl::isValidTerminalName(address.name)) << c.text;
        } else {
            // Only the start is compared, so a message may go on with details.
            EXPECT_EQ(error.find(c.name), 0u) << c.text << ": " << error;
        }
    }
}

TEST(TavctlTerminals, AFileListsTerminalsWithNamesAndComments) {
    // The text mixes what an edited file may hold: comment lines, a blank line, leading spaces, a
    // tab, a comment after an entry, and one line ended the Windows way. A name may be left out.
    const std::string text =
        "# hall\n"
        "10.0.0.21:7420   gate-1\n"
        "\n"
        "   10.0.0.22\t# no name\r\n" TEST_SERIAL_LINE
        "  canteen_2  # by the door\n"
        "#10.0.0.99 retired\n";
    std::vector<TerminalAddress> terminals;
    std::string error;
    ASSERT_TRUE(tavctl::parseTerminalsText(text, terminals, error)) << error;
    // The last line starts with # and so is a comment, although an address follows.
    ASSERT_EQ(terminals.size(), 3u);
    EXPECT_EQ(terminals[0].name, "gate-1");
    EXPECT_EQ(tavctl::formatTerminalAddress(terminals[0]), "10.0.0.21:7420");
    // Without a name the terminal gets the one made from its address, with the default port in it.
    EXPECT_EQ(terminals[1].name, "10.0.0.22-7420");
    EXPECT_EQ(terminals[2].name, "canteen_2");
    EXPECT_EQ(terminals[2].kind, calls::LinkKind::Serial);
    // The rate comes from the part after the @.
    EXPECT_EQ(terminals[2].baud, 9600);
}

TEST(TavctlTerminals, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"10.0.0.1 a\n10.0.0.2:99999 b\n", "line 2: bad port \"99999\" (1 to 65535)"},
        {"# only a comment\n\n", "no terminal in it"},
        {"10.0.0.1 a b\n", "line 1: more than an address and a name: \"b\""},
        {"10.0.0.1 ../up\n", "line 1: bad name \"../up\""},
        {"10.0.0.1 .hidden\n", "line 1: bad name \".hidden\""},
        {"10.0.0.1 a/b\n", "line 1: bad name \"a/b\""},
        {"10.0.0.1 gate\n\n10.0.0.2 gate\n",
         "line 3: the name \"gate\" is already taken by an earlier terminal"},
        {"10.0.0.1\n10.0.0.1:7420\n", "line 2: the name \"10.0.0.1-7420\" is already taken"},
        // Names are folders on Windows too, compared as it compares them.
        {"10.0.0.1 Gate\n10.0.0.2 gate\n",
         "line 2: the name \"gate\" is already taken by an earlier terminal (\"Gate\")"},
        {"10.0.0.1 gate.\n", "line 1: bad name \"gate.\" (ends with '.' or a space"},
        {"10.0.0.1 \"gate \"\n", "line 1: bad name \"gate \" (ends with '.' or a space"},
        {"10.0.0.1 CON\n", "line 1: bad name \"CON\" (a device name on Windows"},
        {"10.0.0.1 nul.backup\n", "line 1: bad name \"nul.backup\" (a device name"},
        {"10.0.0.1 com1\n", "line 1: bad name \"com1\" (a device name"},
        {"10.0.0.1 LPT9\n", "line 1: bad name \"LPT9\" (a device name"},
        {"10.0.0.1 gate.tavctl-new\n", "line 1: bad name \"gate.tavctl-new\" (\".tavctl-\""},
        {"10.0.0.1 T\xC3\xBCr\n", "line 1: bad name \"T\\xC3\\xBCr\" (letters A to Z only"},
        {"10.0.0.1 \"front gate\n", "line 1: a quote is not closed"},
        {"10.0.0.1 a\x07"
         "b\n",
         "line 1: bad name \"a\\x07b\""},
        // One terminal under two names.
        {"gate.example front\nGATE.example:7420 back\n",
         "line 2: the address GATE.example:7420 is already given for \"front\""},
        {"\xFF\xFE"
         "1\x00"
         "0\x00",
         "UTF-16 text (as PowerShell's > writes it); save it as UTF-8"},
    };
    for (const Case& c : cases) {
        std::vector<TerminalAddress> terminals;
        std::string error;
        // The text is passed as a C string and ends at its first null byte. For the UTF-16 case
        // that leaves the two marker bytes and one character, which must be enough to recognise
        // it.
        EXPECT_FALSE(tavctl::parseTerminalsText(c.text, terminals, error)) << c.text;
        EXPECT_EQ(error.find(c.error), 0u) << c.text << " gave: " << error;
    }
}

TEST(TavctlTerminals, AMarkedFileAndQuotedNamesAreTaken) {
    // The byte-order mark is a literal of its own because the digits after it would otherwise be
    // read as part of its last hex escape. In a file the mark is skipped, while in a single
    // address it is refused as part of the host.
    const std::string text =
        "\xEF\xBB\xBF"
        "10.0.0.21 \"front gate\"  # by the door\n"
        "10.0.0.22 \"back door\"\n";
    std::vector<TerminalAddress> terminals;
    std::string error;
    ASSERT_TRUE(tavctl::parseTerminalsText(text, terminals, error)) << error;
    ASSERT_EQ(terminals.size(), 2u);
    // The address is clean of the mark, and the comment after the quoted name is not part of the
    // name.
    EXPECT_EQ(tavctl::formatTerminalAddress(terminals[0]), "10.0.0.21:7420");
    EXPECT_EQ(terminals[0].name, "front gate");
    EXPECT_EQ(terminals[1].name, "back door");
}

// A site list as a spreadsheet exports it: the columns named in its first
// row, in any order and case, commas or semicolons, quotes, a byte-order
// mark, blank rows, and the text file's rules and errors by row.
TEST(TavctlTerminals, ASpreadsheetsCsvExportIsASiteList) {
    struct Taken {
        const char* csv;
        std::vector<std::pair<std::string, std::string>> terminals;  // address, name
    };
    // The first case has a comma inside quotes, which must not split the field. The second has
    // semicolons, a doubled quote that stands for one, and two blank rows, one of separators and
    // one of a space, that are skipped. The third has no name column, so the name is made from the
    // address.
    const Taken taken[] = {
        {"Name,Address,Location\r\ngate-1,10.0.0.21:7420,Hall\r\n\"front gate\",10.0.0.22,"
         "\"Hall, east\"\r\n",
         {{"10.0.0.21:7420", "gate-1"}, {"10.0.0.22:7420", "front gate"}}},
        {"\xEF\xBB\xBF"
         "ADDRESS;name;notes\n10.0.0.21;gate-1;\"says \"\"hi\"\"\"\n;;\n \n",
         {{"10.0.0.21:7420", "gate-1"}}},
        {"notes,address\n,10.0.0.9\n", {{"10.0.0.9:7420", "10.0.0.9-7420"}}},
    };
    for (const Taken& c : taken) {
        std::vector<TerminalAddress> terminals;
        std::string error;
        ASSERT_TRUE(tavctl::parseTerminalsCsv(c.csv, terminals, error)) << c.csv << ": " << error;
        // The loop below indexes both lists by the same number, so the test stops here if their
        // lengths differ.
        ASSERT_EQ(terminals.size(), c.terminals.size()) << c.csv;
        for (size_t i = 0; i < terminals.size(); ++i) {
            EXPECT_EQ(tavctl::formatTerminalAddress(terminals[i]), c.terminals[i].first);
            EXPECT_EQ(terminals[i].name, c.terminals[i].second);
        }
    }
    struct Refused {
        const char* csv;
        const char* error;
    };
    // Rows are counted with the header as row 1, so the second terminal is on row 3. A row with a
    // name but no address is an error, unlike a row that is blank throughout, and a header alone
    // is a list without terminals.
    const Refused refused[] = {
        {"name,host\ngate,10.0.0.1\n", "row 1: no \"address\" column"},
        {"address,name\n10.0.0.1,a\n10.0.0.2:99999,b\n", "row 3: bad port \"99999\" (1 to 65535)"},
        {"address,name\n10.0.0.1,gate\n10.0.0.2,Gate\n",
         "row 3: the name \"Gate\" is already taken"},
        {"address,name\n,gate\n", "row 2: no address"},
        {"address,name\n10.0.0.1,\"front gate\n", "row 2: a quote is not closed"},
        {"address,name\n10.0.0.1,CON\n", "row 2: bad name \"CON\" (a device name"},
        {"address\n", "no terminal in it"},
    };
    for (const Refused& c : refused) {
        std::vector<TerminalAddress> terminals;
        std::string error;
        EXPECT_FALSE(tavctl::parseTerminalsCsv(c.csv, terminals, error)) << c.csv;
        // True only if the message starts with the expected text; the rest of it is left open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.csv << ": " << error;
    }
    // A file named .csv is read as one.
    const fixture::TempDir folder("tavctl-csv");
    ASSERT_TRUE(folder.valid());
    // The ending is in capitals, so it has to be recognised without regard to case.
    const std::string path = folder.localFile("site.CSV");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("address;name\n10.0.0.5;canteen\n", file);
    // Closed before it is read, so that all of the text is in the file.
    std::fclose(file);
    std::vector<TerminalAddress> terminals;
    std::string error;
    ASSERT_TRUE(tavctl::readTerminalsFile(path, terminals, error)) << error;
    // One terminal, so the first row was taken as column names and not as an entry.
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(terminals[0].name, "canteen");
}

TEST(TavctlTerminals, AFileThatCannotBeAListIsNamedInOneLine) {
    const fixture::TempDir folder("tavctl-terminals");
    ASSERT_TRUE(folder.valid());
    const std::string tooLarge = folder.localFile("too-large.txt");
    {
        // A line has 29 bytes, so the loop stops after 36158 of them at 1048582 bytes, six more
        // than 1 MiB. The file holds nothing but comments, so it is its size that is refused and
        // not a line in it.
        std::string comments;
        while (comments.size() <= (1u << 20)) comments += "# a long comment of the site\n";
        FILE* file = std::fopen(tooLarge.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(comments.data(), 1, comments.size(), file);
        std::fclose(file);
    }
    // The paths are strings of their own here because one of them is made at run time from the
    // temporary folder.
    struct Case {
        std::string path;
        std::string error;
    };
    // Reading /dev/zero to its end would not finish, so a device has to be refused for what it is.
    // Windows has no such path, so the case is left out there.
    const std::vector<Case> cases = {
        {"/nonexistent/terminals.txt",
         "/nonexistent/terminals.txt: cannot be read (No such file or directory)"},
        {tooLarge, tooLarge + ": larger than 1 MiB, which no list of terminals is"},
#ifndef _WIN32
        {"/dev/zero", "/dev/zero: cannot be read (a device, not a file)"},
#endif
    };
    for (const Case& c : cases) {
        std::vector<TerminalAddress> terminals;
        std::string error;
        EXPECT_FALSE(tavctl::readTerminalsFile(c.path, terminals, error)) << c.path;
        // The whole message is compared, not just its start, so the path appears once and nothing
        // follows the reason.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
