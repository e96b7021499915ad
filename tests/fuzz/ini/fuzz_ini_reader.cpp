// Random INI files through the private-profile reader and writer.
//
// Input: two control bytes (buffer size, which edit) and the file's text.
// Checked: reads stay inside their buffers and end as promised; a value
// read from the file is the one the text model finds; an edit changes the
// entry it is about and no other; the writer leaves the file exactly as the
// model edit says, or as it was when it refuses; a file with a byte-order
// mark keeps its encoding and reads as the edit says.
#include "files/atomicfile.h"
#include "core/cp1252.h"
#include "core/inifile.h"
#include "win16/profile.h"
#include "fuzz_check.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

using namespace zv;
namespace ini = core::ini;

namespace {

std::string sandbox;

// A section and key as names compare: in ANSI upper case.
std::string Id(std::string_view s, std::string_view k) {
    std::string id = std::string(s) + '\x01' + std::string(k);
    for (char &c : id) c = (char)core::cp1252::Upper((unsigned char)c);
    return id;
}

// Every entry the reader can see: the first section of each name, the first
// entry of each key in it. One pass over the lines, apart from FindValue.
std::map<std::string, std::string> Visible(const std::string &text) {
    std::map<std::string, std::string> all;
    // The lines before the first header are the first section "".
    std::string current = Id("", "");
    std::map<std::string, bool> seenSection{{current, true}};
    bool inFirst = true;
    for (const ini::Line &line : ini::ParseLines(text)) {
        if (line.kind == ini::LineKind::Section) {
            current = Id(line.name, "");
            inFirst = !seenSection[current];
            seenSection[current] = true;
        } else if (line.kind == ini::LineKind::Entry && inFirst) {
            all.emplace(current + Id("", line.name).substr(1), std::string(line.value));
        }
    }
    return all;
}

// A name as the library would be given it: a C text, without surrounding blanks.
std::string AsName(std::string_view s) {
    std::string n(s.substr(0, s.find('\0')));
    while (!n.empty() && (n.back() == ' ' || n.back() == '\t')) n.pop_back();
    while (!n.empty() && (n.front() == ' ' || n.front() == '\t')) n.erase(0, 1);
    return n;
}

void CheckRead(const char *section, const char *key, int size, const std::string &text) {
    const int guard = 16;
    std::string buf(size + guard, '\x5a');
    int n = GetPrivateProfileString(section, key, "dflt", buf.data(), size, "c:\\f.ini");
    CHECK(buf.compare(size, guard, std::string(guard, '\x5a')) == 0);
    if (size <= 0) return;
    CHECK(n >= 0 && n < size);
    CHECK(memchr(buf.data(), 0, size) != nullptr);
    if (section && key) {
        std::optional<std::string_view> v = ini::FindValue(text, section, key);
        std::string expected(v ? *v : "dflt");
        expected = expected.substr(0, expected.find('\0')).substr(0, size - 1);
        CHECK(strcmp(buf.c_str(), expected.c_str()) == 0);
    } else if (size >= 2) {
        // A list: two NULs in a row within the buffer.
        bool ended = false;
        for (int i = 0; i + 1 < size && !ended; ++i) ended = buf[i] == 0 && buf[i + 1] == 0;
        CHECK(ended);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A private folder, on tmpfs when there is one, as drive C: and the
    // Windows directory: nothing outside it is ever touched.
    char tmpl[64];
    strcpy(tmpl, access("/dev/shm", W_OK) == 0 ? "/dev/shm/zvfuzzXXXXXX" : "/tmp/zvfuzzXXXXXX");
    if (!mkdtemp(tmpl)) abort();
    sandbox = tmpl;
    if (chdir(tmpl) != 0) abort();
    setenv("ZVEXT_DRIVES", ("C=" + sandbox).c_str(), 1);
    setenv("ZVEXT_WINDIR", (sandbox + "/windows").c_str(), 1);
    atexit([] {
        std::error_code error;
        std::filesystem::remove_all(sandbox, error);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    int bufferSize = data[0] + (data[0] & 1 ? 0 : 30) - 1;  // -1 to 284
    int choice = data[1];
    std::string bytes(reinterpret_cast<const char *>(data + 2), size - 2);
    std::string path = sandbox + "/f.ini";
    FILE *f = fopen(path.c_str(), "wb");
    CHECK(f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && fclose(f) == 0);
    // What the reader reads: the bytes, or the ANSI text of a file with a byte-order mark.
    std::string text = ini::DecodedText(bytes).value_or(bytes);

    // Names to work on: one the file has, or one it may not have.
    std::vector<std::string_view> sections = ini::SectionNames(text);
    std::string section =
        sections.empty() || choice & 8 ? "New" : std::string(sections[choice % sections.size()]);
    section = AsName(section);
    std::vector<std::string_view> keys = ini::KeyNames(text, section);
    std::string key = keys.empty() || choice & 16 ? "Key" : std::string(keys[(choice >> 5) % keys.size()]);
    key = AsName(key);

    CheckRead(section.c_str(), key.c_str(), bufferSize, text);
    CheckRead(section.c_str(), nullptr, bufferSize, text);
    CheckRead(nullptr, nullptr, bufferSize, text);

    // One edit: set, delete the key, or delete the section.
    const char *value = "v4lue";
    const char *k = key.c_str();
    if ((choice & 3) == 1) value = nullptr;
    if ((choice & 3) == 2) k = nullptr, value = nullptr;
    std::map<std::string, std::string> before = Visible(text);

    std::string editedBytes;
    bool writable = ini::CanWrite(section.c_str(), k, value);
    ini::EditResult result =
        writable ? ini::EditFile(bytes, section, k, value, editedBytes) : ini::EditResult::Unchanged;
    if (result != ini::EditResult::Changed) editedBytes = bytes;
    // A UTF-16 file of odd length is refused, and an 8-bit one only where
    // the edit would bare a mark.
    ini::Encoding encoding = ini::EncodingOf(bytes);
    bool oddUtf16 =
        bytes.size() % 2 && (encoding == ini::Encoding::Utf16Le || encoding == ini::Encoding::Utf16Be);
    if (writable && oddUtf16) CHECK(result == ini::EditResult::Refused);
    if (result == ini::EditResult::Refused && !oddUtf16) {
        std::string plain;
        CHECK(encoding == ini::Encoding::Ansi && ini::Edit(bytes, section, k, value, plain) &&
              ini::EncodingOf(plain) != ini::Encoding::Ansi);
    }
    if (result == ini::EditResult::Refused) writable = false;
    // The encoding and its mark stay.
    CHECK(ini::EncodingOf(editedBytes) == ini::EncodingOf(bytes) || bytes.empty());
    std::string edited = ini::DecodedText(editedBytes).value_or(editedBytes);
    std::map<std::string, std::string> after = Visible(edited);
    for (const auto &[id, v] : before) {
        bool edit = k ? id == Id(section, key) : id.compare(0, Id(section, "").size(), Id(section, "")) == 0;
        if (!edit || !writable) CHECK(after.count(id) && after[id] == v);
    }
    if (writable && k && value) CHECK(after[Id(section, key)] == value);
    if (writable && !value)
        CHECK(ini::FindValue(edited, section, k ? key : "") == std::nullopt || k == nullptr);
    if (writable && !k) CHECK(ini::KeyNames(edited, section).empty());
    for (const auto &[id, v] : after)
        if (!before.count(id)) CHECK(id == Id(section, key) && value);

    int ok = WritePrivateProfileString(section.c_str(), k, value, "c:\\f.ini");
    CHECK(ok == (writable ? 1 : 0));
    CHECK(files::ReadWholeFile(path) == editedBytes);
    return 0;
}
