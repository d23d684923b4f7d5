// ResGen: turns the editable resource sources into the C++ tables of the resource library.
//
//   ResGen --strings strings.txt --menus menus.txt [--image TYPE ID FILE]... --out Tables.cpp
//          [--ids StringIds.h]
//
// The sources are checked strictly, because a mistake in them would otherwise only show as a missing
// text or menu entry on the screen: any error stops the build with file, line and reason.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "ResGen: %s: %s\n", where.c_str(), why.c_str());
    std::exit(1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Decodes UTF-8 into UTF-16 code units; false on a malformed sequence.
bool Utf8ToUtf16(const std::string& in, std::u16string& out) {
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= in.size()) return false;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

unsigned ParseNumber(const std::string& where, const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        Fail(where, "'" + text + "' is not a number");
    return static_cast<unsigned>(std::stoul(text));
}

std::string Where(const std::string& path, std::size_t index) {
    return path + ":" + std::to_string(index + 1);
}

// ---- strings.txt: "<number>\t<name>\t<text>" ----

std::string Unescape(const std::string& where, const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        char next = i + 1 < text.size() ? text[++i] : '\0';
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                Fail(where, std::string("unknown escape \\") + next);
        }
    }
    return out;
}

bool IsName(const std::string& name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

struct StringTable {
    std::map<unsigned, std::u16string> texts;
    std::map<std::string, unsigned> ids;  // name -> number
};

StringTable ReadStrings(const std::string& path) {
    StringTable table;
    std::vector<std::string> lines = SplitLines(ReadFile(path));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab = line.find('\t');
        std::size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (tab2 == std::string::npos) Fail(Where(path, i), "expected <number><TAB><name><TAB><text>");
        // Editors drop trailing blanks silently; a text that needs one spells it \s.
        if (line.back() == ' ' || line.back() == '\t')
            Fail(Where(path, i), "trailing blank; write a wanted one as \\s");
        unsigned id = ParseNumber(Where(path, i), line.substr(0, tab));
        std::string name = line.substr(tab + 1, tab2 - tab - 1);
        if (!IsName(name))
            Fail(Where(path, i), "'" + name + "' is not a name (A-Z first, then letters and digits)");
        std::u16string text;
        if (!Utf8ToUtf16(Unescape(Where(path, i), line.substr(tab2 + 1)), text))
            Fail(Where(path, i), "text is not UTF-8");
        if (text.empty()) Fail(Where(path, i), "empty text");
        if (!table.texts.emplace(id, text).second)
            Fail(Where(path, i), "string " + std::to_string(id) + " defined twice");
        if (!table.ids.emplace(name, id).second) Fail(Where(path, i), "name " + name + " used twice");
    }
    return table;
}

// ---- menus.txt: indented menu trees and toolbars ----

struct MenuNode {
    enum Kind { kItem = 0, kPopup = 1, kSeparator = 2 } kind = kItem;
    bool checkable = false;
    unsigned command = 0;
    std::u16string text;
    std::vector<MenuNode> children;
};

struct Button {
    unsigned command = 0;  // 0: separator
    unsigned image = 0;
    std::u16string tip;
};

struct Toolbar {
    unsigned id = 0, cellWidth = 0, cellHeight = 0;
    std::vector<Button> buttons;
};

struct Resources {
    std::map<unsigned, std::u16string> strings;
    std::map<unsigned, std::vector<MenuNode>> menus;
    std::map<unsigned, Toolbar> toolbars;
};

// Splits "word rest of line" at the first space.
std::pair<std::string, std::string> Head(const std::string& text) {
    std::size_t space = text.find(' ');
    if (space == std::string::npos) return {text, std::string()};
    std::size_t rest = text.find_first_not_of(' ', space);
    return {text.substr(0, space), rest == std::string::npos ? std::string() : text.substr(rest)};
}

std::u16string MenuText(const std::string& where, const std::string& text, const Resources& res) {
    // "<text>\t<keys>": an entry's text (plain or @<number>) and the keys that issue it, shown beside it
    // and kept apart by a tab, as the handheld's menu resources write them.
    if (const std::size_t keys = text.find("\\t"); keys != std::string::npos) {
        const std::string shortcut = text.substr(keys + 2);
        if (shortcut.empty() || shortcut.find(' ') != std::string::npos)
            Fail(where, "the keys after \\t are missing or hold a space");
        std::u16string out = MenuText(where, text.substr(0, keys), res) + u'\t';
        std::u16string keysText;
        if (!Utf8ToUtf16(shortcut, keysText)) Fail(where, "text is not UTF-8");
        return out + keysText;
    }
    if (text.empty()) Fail(where, "missing text");
    if (text[0] == '@') {
        auto found = res.strings.find(ParseNumber(where, text.substr(1)));
        if (found == res.strings.end()) Fail(where, "no string " + text.substr(1));
        return found->second;
    }
    std::u16string out;
    if (!Utf8ToUtf16(text, out)) Fail(where, "text is not UTF-8");
    return out;
}

class MenuReader {
  public:
    MenuReader(std::string path, Resources& res)
        : m_path(std::move(path)), m_res(res), m_lines(SplitLines(ReadFile(m_path))) {}

    void Run() {
        for (m_at = 0; m_at < m_lines.size();) {
            if (Skippable(m_lines[m_at])) {
                ++m_at;
                continue;
            }
            if (Indent(m_lines[m_at]) != 0) Fail(Here(), "a menu entry outside a menu or toolbar");
            auto [word, rest] = Head(m_lines[m_at]);
            std::string where = Here();
            ++m_at;
            if (word == "menu")
                ReadMenu(where, rest);
            else if (word == "toolbar")
                ReadToolbar(where, rest);
            else
                Fail(where, "expected 'menu' or 'toolbar'");
        }
    }

  private:
    static bool Skippable(const std::string& line) {
        std::size_t first = line.find_first_not_of(' ');
        return first == std::string::npos || line[first] == '#';
    }
    static std::size_t Indent(const std::string& line) { return line.find_first_not_of(' '); }
    std::string Here() const { return Where(m_path, m_at); }

    // Advances to the next entry line; returns its depth (indent / 2), or 0 at the end of the file.
    std::size_t PeekDepth() {
        while (m_at < m_lines.size() && Skippable(m_lines[m_at])) ++m_at;
        if (m_at == m_lines.size()) return 0;
        std::size_t indent = Indent(m_lines[m_at]);
        if (indent % 2 != 0 || m_lines[m_at].find('\t') != std::string::npos)
            Fail(Here(), "indent with two spaces per level, no tabs");
        return indent / 2;
    }

    std::vector<MenuNode> ReadEntries(std::size_t depth) {
        std::vector<MenuNode> entries;
        for (std::size_t d; (d = PeekDepth()) >= depth && d != 0;) {
            if (d > depth) Fail(Here(), "indented deeper than its popup");
            auto [word, rest] = Head(m_lines[m_at].substr(d * 2));
            std::string where = Here();
            ++m_at;
            MenuNode node;
            if (word == "separator") {
                node.kind = MenuNode::kSeparator;
            } else if (word == "popup") {
                node.kind = MenuNode::kPopup;
                node.text = MenuText(where, rest, m_res);
                node.children = ReadEntries(depth + 1);
                if (node.children.empty()) Fail(where, "empty popup");
            } else if (word == "item" || word == "check") {
                auto [number, text] = Head(rest);
                node.command = ParseNumber(where, number);
                if (node.command == 0) Fail(where, "command 0 is reserved");
                node.checkable = word == "check";
                node.text = MenuText(where, text, m_res);
            } else {
                Fail(where, "expected popup, item, check or separator");
            }
            entries.push_back(std::move(node));
        }
        return entries;
    }

    void ReadMenu(const std::string& where, const std::string& rest) {
        unsigned id = ParseNumber(where, rest);
        std::vector<MenuNode> entries = ReadEntries(1);
        if (entries.empty()) Fail(where, "empty menu");
        if (!m_res.menus.emplace(id, std::move(entries)).second)
            Fail(where, "menu " + rest + " defined twice");
    }

    void ReadToolbar(const std::string& where, const std::string& rest) {
        std::istringstream fields(rest);
        std::string id, width, height;
        fields >> id >> width >> height;
        Toolbar bar{ParseNumber(where, id), ParseNumber(where, width), ParseNumber(where, height), {}};
        unsigned cell = 0;
        while (PeekDepth() == 1) {
            auto [word, text] = Head(m_lines[m_at].substr(2));
            std::string here = Here();
            ++m_at;
            if (word == "separator") {
                bar.buttons.push_back(Button{});
            } else if (word == "button") {
                auto [number, tip] = Head(text);
                Button button{ParseNumber(here, number), cell++, MenuText(here, tip, m_res)};
                if (button.command == 0) Fail(here, "command 0 is reserved");
                bar.buttons.push_back(std::move(button));
            } else {
                Fail(here, "expected button or separator");
            }
        }
        if (PeekDepth() > 1) Fail(Here(), "toolbar entries do not nest");
        if (bar.buttons.empty()) Fail(where, "empty toolbar");
        if (!m_res.toolbars.emplace(bar.id, std::move(bar)).second)
            Fail(where, "toolbar " + id + " defined twice");
    }

    std::string m_path;
    Resources& m_res;
    std::vector<std::string> m_lines;
    std::size_t m_at = 0;
};

// ---- Output ----

struct Image {
    std::string type;
    unsigned id = 0;
    std::string bytes;
};

class Emitter {
  public:
    explicit Emitter(std::ostream& out) : m_out(out) {}

    // Emits a null-terminated UTF-16 array and returns its name. Numbers instead of a u"" literal keep
    // every character exact, whatever the compiler's source character set.
    std::string Text(const std::u16string& text) {
        std::string name = "kText" + std::to_string(m_next++);
        m_out << "static const char16_t " << name << "[] = {";
        for (char16_t c : text) m_out << static_cast<unsigned>(c) << ',';
        m_out << "0};\n";
        return name;
    }

    // Emits the entries of one menu level after their children, so each array is defined before use.
    std::string MenuLevel(const std::vector<MenuNode>& entries) {
        std::vector<std::string> children, texts;
        for (const MenuNode& node : entries) {
            children.push_back(node.children.empty() ? "nullptr" : MenuLevel(node.children));
            texts.push_back(node.kind == MenuNode::kSeparator ? "nullptr" : Text(node.text));
        }
        std::string name = "kMenu" + std::to_string(m_next++);
        m_out << "static const TermwiseResMenuItem " << name << "[] = {\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const MenuNode& node = entries[i];
            m_out << "    {" << node.kind << "u, " << (node.checkable ? "TERMWISE_RES_MENU_CHECKABLE" : "0u")
                  << ", " << node.command << "u, " << texts[i] << ", " << children[i] << ", "
                  << node.children.size() << "u},\n";
        }
        m_out << "};\n";
        return name;
    }

    std::string Bytes(const std::string& bytes) {
        std::string name = "kBytes" + std::to_string(m_next++);
        m_out << "alignas(8) static const unsigned char " << name << "[] = {";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i % 24 == 0) m_out << "\n    ";
            m_out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
        }
        m_out << "\n};\n";
        return name;
    }

  private:
    std::ostream& m_out;
    unsigned m_next = 0;
};

void Emit(std::ostream& out, const Resources& res, const std::vector<Image>& images) {
    Emitter emit(out);
    out << "// Generated by ResGen from strings.txt, menus.txt and the image files. Do not edit.\n"
        << "#include \"ResTables.h\"\n\nnamespace termwise_res {\n\n";

    std::vector<std::pair<unsigned, std::string>> strings;
    for (const auto& [id, text] : res.strings) strings.emplace_back(id, emit.Text(text));
    out << "const StringEntry kStrings[] = {\n";
    for (const auto& [id, name] : strings) out << "    {" << id << "u, " << name << "},\n";
    out << "};\nconst unsigned kStringCount = " << strings.size() << "u;\n\n";

    std::vector<std::pair<unsigned, std::string>> menus;
    for (const auto& [id, entries] : res.menus) menus.emplace_back(id, emit.MenuLevel(entries));
    out << "const TermwiseResMenu kMenus[] = {\n";
    for (const auto& [id, name] : menus)
        out << "    {" << id << "u, " << name << ", " << res.menus.at(id).size() << "u},\n";
    out << "};\nconst unsigned kMenuCount = " << menus.size() << "u;\n\n";

    std::vector<std::string> buttonArrays;
    for (const auto& [id, bar] : res.toolbars) {
        std::vector<std::string> tips;
        for (const Button& b : bar.buttons) tips.push_back(b.command == 0 ? "nullptr" : emit.Text(b.tip));
        std::string name = "kButtons" + std::to_string(id);
        out << "static const TermwiseResToolButton " << name << "[] = {\n";
        for (std::size_t i = 0; i < bar.buttons.size(); ++i)
            out << "    {" << bar.buttons[i].command << "u, " << bar.buttons[i].image << "u, " << tips[i]
                << "},\n";
        out << "};\n";
        buttonArrays.push_back(name);
    }
    out << "const TermwiseResToolbar kToolbars[] = {\n";
    std::size_t index = 0;
    for (const auto& [id, bar] : res.toolbars)
        out << "    {" << id << "u, " << bar.cellWidth << "u, " << bar.cellHeight << "u, "
            << buttonArrays[index++] << ", " << bar.buttons.size() << "u},\n";
    out << "};\nconst unsigned kToolbarCount = " << res.toolbars.size() << "u;\n\n";

    std::vector<std::string> byteArrays;
    for (const Image& image : images) byteArrays.push_back(emit.Bytes(image.bytes));
    out << "const ImageEntry kImages[] = {\n";
    for (std::size_t i = 0; i < images.size(); ++i)
        out << "    {\"" << images[i].type << "\", " << images[i].id << "u, " << byteArrays[i] << ", "
            << images[i].bytes.size() << "u},\n";
    out << "};\nconst unsigned kImageCount = " << images.size() << "u;\n\n}  // namespace termwise_res\n";
}

// The program's one list of string numbers, named after strings.txt.
void EmitIds(std::ostream& out, const std::map<std::string, unsigned>& ids) {
    std::vector<std::pair<unsigned, std::string>> byNumber;
    for (const auto& [name, id] : ids) byNumber.emplace_back(id, name);
    std::sort(byNumber.begin(), byNumber.end());
    out << "// Generated by ResGen from strings.txt. Do not edit: add or rename a string there.\n"
        << "#pragma once\n\n";
    for (const auto& [id, name] : byNumber)
        out << "inline constexpr unsigned kIds" << name << " = " << id << "u;\n";
}

// Writes beside the target and renames, so an interrupted run never leaves a half file behind.
template <typename Writer>
void WriteFile(const std::string& path, Writer write) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        if (!out) Fail(temp, "cannot be written");
        write(out);
        if (!out.flush()) Fail(temp, "write failed");
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) Fail(path, "cannot be replaced");
}

}  // namespace

int main(int argc, char** argv) {
    Resources res;
    std::vector<Image> images;
    std::string stringsPath, menusPath, outPath, idsPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](int count) {
            if (i + count >= argc) Fail("arguments", arg + " needs " + std::to_string(count) + " value(s)");
        };
        if (arg == "--strings") {
            value(1);
            stringsPath = argv[++i];
        } else if (arg == "--menus") {
            value(1);
            menusPath = argv[++i];
        } else if (arg == "--out") {
            value(1);
            outPath = argv[++i];
        } else if (arg == "--ids") {
            value(1);
            idsPath = argv[++i];
        } else if (arg == "--image") {
            value(3);
            Image image{argv[i + 1], ParseNumber("arguments", argv[i + 2]), ReadFile(argv[i + 3])};
            // "IMAGE@2X": the same picture drawn for scale 2.
            const std::string letters = image.type.substr(
                0, image.type.size() > 3 && image.type.ends_with("@2X") ? image.type.size() - 3
                                                                        : std::string::npos);
            if (letters.empty() ||
                letters.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
                Fail("arguments",
                     "image type '" + image.type + "' must be upper-case letters, optionally then @2X");
            if (image.bytes.empty()) Fail(argv[i + 3], "empty image");
            for (const Image& other : images)
                if (other.type == image.type && other.id == image.id) Fail("arguments", "image given twice");
            images.push_back(std::move(image));
            i += 3;
        } else {
            Fail("arguments", "unknown argument " + arg);
        }
    }
    if (stringsPath.empty() || menusPath.empty() || outPath.empty())
        Fail("arguments", "--strings, --menus and --out are required");

    StringTable strings = ReadStrings(stringsPath);
    res.strings = strings.texts;
    MenuReader(menusPath, res).Run();
    std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });

    WriteFile(outPath, [&](std::ostream& out) { Emit(out, res, images); });
    if (!idsPath.empty()) WriteFile(idsPath, [&](std::ostream& out) { EmitIds(out, strings.ids); });
    return 0;
}
