// Build tool: compiles a module's resource definitions into a compiled resource image
// (the .res layout that platform/resource_image.h reads), as a file, as a C++ source that
// links the image into a module, or both. The linked image sits in the module's section
// ".qv.resources" behind a small header (platform/module_file_image.h), so that the
// module's file can be read as data for its resources without loading it.
//
//   resource_compiler <definitions>... [--res <image file>] [--cpp <source file>]
//
// Several definition files make one image, read one after the other (each starts in
// language 0x0409); a string defined twice in one language is a fault wherever it is.
// Definitions are UTF-8 text, one statement a line; '#' starts a comment line:
//   language <number>                  the language of the resources that follow
//                                      (0x0409 until the first such line)
//   string <id> "<text>"               string id of the string table, 0 to 65535
//   data <type> <name> <hex bytes...>  a resource of any other kind, its bytes in hex
// Numbers are decimal or 0x-hexadecimal; a type or name is a number below 0x10000 or a
// quoted text. Quoted texts take the escapes \" \\ \n \r \t and \uXXXX. Strings are
// gathered into the blocks of 16 counted strings of the string table (type 6, named
// (id >> 4) + 1), each stored with its terminating zero (counted), so that a reader can
// use the text where it lies. The image begins with the empty 32-byte entry; entries follow in the
// order the definitions give them, the string blocks of each language after the other
// resources, by block number. A fault stops the tool with its line; nothing is written.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Name {
  bool isNumber = true;
  uint16_t number = 0;
  std::u16string text;
};

struct Resource {
  Name type, name;
  uint16_t language = 0;
  uint16_t memoryFlags = 0;
  std::vector<uint8_t> data;
};

struct Fault {
  int line;
  std::string what;
};

struct LineReader {
  const std::string& text;
  int line;
  size_t pos = 0;

  void skipBlanks() {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  }
  bool atEnd() {
    skipBlanks();
    return pos >= text.size();
  }
  std::string word() {
    skipBlanks();
    size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') ++pos;
    return text.substr(start, pos - start);
  }
  static bool number(const std::string& w, uint64_t limit, uint64_t* v) {
    if (w.empty()) return false;
    const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
    *v = 0;
    for (size_t i = hex ? 2 : 0; i < w.size(); ++i) {
      const char c = w[i];
      int d = c >= '0' && c <= '9'          ? c - '0'
              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : -1;
      if (d < 0) return false;
      *v = *v * (hex ? 16 : 10) + d;
      if (*v > limit) return false;
    }
    return true;
  }
  static void appendCodePoint(std::u16string& out, uint32_t c) {
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  // A quoted text at the reading position.
  void quoted(std::u16string* out) {
    skipBlanks();
    if (pos >= text.size() || text[pos] != '"') throw Fault{line, "a quoted text was expected"};
    ++pos;
    out->clear();
    for (;;) {
      if (pos >= text.size()) throw Fault{line, "the quoted text does not end"};
      unsigned char c = static_cast<unsigned char>(text[pos++]);
      if (c == '"') return;
      if (c == '\\') {
        if (pos >= text.size()) throw Fault{line, "the quoted text does not end"};
        char e = text[pos++];
        if (e == '"' || e == '\\')
          out->push_back(static_cast<char16_t>(e));
        else if (e == 'n')
          out->push_back(u'\n');
        else if (e == 'r')
          out->push_back(u'\r');
        else if (e == 't')
          out->push_back(u'\t');
        else if (e == 'u') {
          uint64_t v;
          if (pos + 4 > text.size() || !number("0x" + text.substr(pos, 4), 0xFFFF, &v))
            throw Fault{line, "\\u needs four hex digits"};
          pos += 4;
          out->push_back(static_cast<char16_t>(v));
        } else {
          throw Fault{line, std::string("unknown escape \\") + e};
        }
        continue;
      }
      int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
      if (extra < 0 || pos + extra > text.size()) throw Fault{line, "malformed UTF-8"};
      uint32_t v = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
      for (int i = 0; i < extra; ++i) {
        unsigned char t = static_cast<unsigned char>(text[pos++]);
        if ((t & 0xC0) != 0x80) throw Fault{line, "malformed UTF-8"};
        v = (v << 6) | (t & 0x3F);
      }
      static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
      if (v < kLeast[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) throw Fault{line, "malformed UTF-8"};
      appendCodePoint(*out, v);
    }
  }
  Name name() {
    skipBlanks();
    Name n;
    if (pos < text.size() && text[pos] == '"') {
      n.isNumber = false;
      quoted(&n.text);
      if (n.text.empty() || n.text.find(u'\0') != std::u16string::npos)
        throw Fault{line, "a resource name may not be empty or hold a zero"};
      return n;
    }
    uint64_t v;
    if (!number(word(), 0xFFFF, &v)) throw Fault{line, "a type or name is a number below 0x10000 or a quoted text"};
    n.number = static_cast<uint16_t>(v);
    return n;
  }
};

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void putName(std::vector<uint8_t>& out, const Name& n) {
  if (n.isNumber) {
    put16(out, 0xFFFF);
    put16(out, n.number);
  } else {
    for (char16_t c : n.text) put16(out, c);
    put16(out, 0);
  }
}
void pad4(std::vector<uint8_t>& out) {
  while (out.size() % 4) out.push_back(0);
}

void appendEntry(std::vector<uint8_t>& image, const Resource& r) {
  pad4(image);
  std::vector<uint8_t> header;
  putName(header, r.type);
  putName(header, r.name);
  pad4(header);
  put32(header, 0);  // data version
  put16(header, r.memoryFlags);
  put16(header, r.language);
  put32(header, 0);  // version
  put32(header, 0);  // characteristics
  put32(image, static_cast<uint32_t>(r.data.size()));
  put32(image, static_cast<uint32_t>(header.size() + 8));
  image.insert(image.end(), header.begin(), header.end());
  image.insert(image.end(), r.data.begin(), r.data.end());
}

struct Definitions {
  std::vector<Resource> resources;
  // language -> block number -> the 16 strings (absent ones empty)
  std::map<uint16_t, std::map<uint32_t, std::vector<std::u16string>>> tables;
  std::vector<uint16_t> tableOrder;
  std::map<std::pair<uint16_t, uint32_t>, bool> defined;
};

void read(const std::string& text, Definitions& d) {
  std::vector<Resource>& resources = d.resources;
  auto& tables = d.tables;
  std::vector<uint16_t>& tableOrder = d.tableOrder;
  auto& defined = d.defined;
  uint16_t language = 0x0409;
  std::istringstream lines(text);
  std::string lineText;
  for (int line = 1; std::getline(lines, lineText); ++line) {
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    LineReader r{lineText, line};
    if (r.atEnd() || lineText[r.pos] == '#') continue;
    const std::string keyword = r.word();
    uint64_t v;
    if (keyword == "language") {
      if (!LineReader::number(r.word(), 0xFFFF, &v)) throw Fault{line, "language needs a number below 0x10000"};
      language = static_cast<uint16_t>(v);
    } else if (keyword == "string") {
      if (!LineReader::number(r.word(), 0xFFFF, &v)) throw Fault{line, "a string id is a number below 0x10000"};
      const uint32_t id = static_cast<uint32_t>(v);
      std::u16string s;
      r.quoted(&s);
      if (s.size() > 0xFFFE) throw Fault{line, "a string is longer than 65534 characters"};
      if (s.empty()) throw Fault{line, "an empty string is no string of the table"};
      if (defined[{language, id}]) throw Fault{line, "the string is defined twice in this language"};
      defined[{language, id}] = true;
      if (!tables.count(language)) tableOrder.push_back(language);
      std::vector<std::u16string>& block = tables[language][(id >> 4) + 1];
      block.resize(16);
      block[id & 15] = s;
    } else if (keyword == "data") {
      Resource res;
      res.type = r.name();
      res.name = r.name();
      if (res.type.isNumber && res.type.number == 6) throw Fault{line, "string tables are made from string lines"};
      res.language = language;
      res.memoryFlags = 0x0030;
      while (!r.atEnd()) {
        if (!LineReader::number("0x" + r.word(), 0xFF, &v)) throw Fault{line, "data bytes are two hex digits each"};
        res.data.push_back(static_cast<uint8_t>(v));
      }
      resources.push_back(std::move(res));
    } else {
      throw Fault{line, "unknown statement '" + keyword + "'"};
    }
    if (!r.atEnd()) throw Fault{line, "unexpected text at the end of the line"};
  }
}

std::vector<uint8_t> image(Definitions& d) {
  std::vector<Resource>& resources = d.resources;
  for (uint16_t lang : d.tableOrder)
    for (const auto& block : d.tables[lang]) {
      Resource res;
      res.type.number = 6;
      res.name.number = static_cast<uint16_t>(block.first);
      res.language = lang;
      res.memoryFlags = 0x1030;
      for (const std::u16string& s : block.second) {
        if (s.empty()) {
          put16(res.data, 0);
          continue;
        }
        put16(res.data, static_cast<uint32_t>(s.size() + 1));
        for (char16_t c : s) put16(res.data, c);
        put16(res.data, 0);
      }
      resources.push_back(std::move(res));
    }
  std::vector<uint8_t> out;
  appendEntry(out, Resource{});  // the empty entry every image begins with
  for (const Resource& res : resources) appendEntry(out, res);
  return out;
}

std::string cppSource(const std::string& definitions, const std::vector<uint8_t>& image) {
  std::ostringstream out;
  out << "// Generated by the resource compiler from " << definitions << "; do not edit.\n"
      << "#include \"platform/module_file_image.h\"\n#include \"platform/resources.h\"\n\nnamespace {\n"
      << "// The image, behind the header that lets a reader of the module's file find it in its section.\n"
      << "alignas(4) __attribute__((section(QV_RESOURCE_SECTION), used)) const BYTE kResourceImage[] = {";
  std::vector<uint8_t> section = {'Q', 'V', 'R', 'E', 'S', '1', 0, 0};
  for (int shift = 0; shift < 32; shift += 8) section.push_back(static_cast<uint8_t>(image.size() >> shift));
  section.resize(16, 0);
  section.insert(section.end(), image.begin(), image.end());
  for (size_t i = 0; i < section.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X,", section[i]);
    out << hex;
  }
  out << "\n};\nconst platform::ModuleResourceImage kRegistration(kResourceImage + platform::kResourceSectionHeader,\n"
      << "                                                 sizeof kResourceImage - "
         "platform::kResourceSectionHeader);\n}  // "
         "namespace\n";
  return out.str();
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> inputs;
  std::vector<std::pair<std::string, std::string>> outputs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) == 0) {
      if (i + 1 >= argc || (a != "--res" && a != "--cpp")) {
        std::cerr << "unknown or incomplete option " << a << "\n";
        return 2;
      }
      outputs.emplace_back(a, argv[++i]);
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty() || outputs.empty()) {
    std::cerr << "usage: resource_compiler <definitions>... [--res <image file>] [--cpp <source file>]\n";
    return 2;
  }
  Definitions definitions;
  std::string names;
  for (const std::string& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::cerr << input << ": cannot be read\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
      read(text.str(), definitions);
    } catch (const Fault& f) {
      std::cerr << input << ":" << f.line << ": error: " << f.what << "\n";
      return 1;
    }
    const size_t slash = input.rfind('/');
    names += (names.empty() ? "" : ", ") + input.substr(slash == std::string::npos ? 0 : slash + 1);
  }
  const std::vector<uint8_t> bytes = image(definitions);
  for (const auto& output : outputs) {
    const bool ok = output.first == "--res" ? writeFile(output.second, std::string(bytes.begin(), bytes.end()))
                                            : writeFile(output.second, cppSource(names, bytes));
    if (!ok) {
      std::cerr << output.second << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
