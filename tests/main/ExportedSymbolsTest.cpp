// The plug-in's dynamic symbol table holds exactly its three entry points.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Names of the defined symbols of an ELF32 file's dynamic symbol table that
// other modules can bind to (global or weak binding, default or protected
// visibility), with their symbol types.
struct TExported {
  std::set<std::string> Names;
  std::set<std::string> NonFunctions;
};

template <class T>
T At(const std::vector<char>& file, std::size_t offset) {
  T v;
  if (offset + sizeof(T) > file.size()) throw std::runtime_error("ELF file truncated");
  std::memcpy(&v, file.data() + offset, sizeof(T));
  return v;
}

TExported ReadExported(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto eh = At<Elf32_Ehdr>(file, 0);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS32)
    throw std::runtime_error("not an ELF32 file: " + path);
  TExported out;
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    const auto sh = At<Elf32_Shdr>(file, eh.e_shoff + i * eh.e_shentsize);
    if (sh.sh_type != SHT_DYNSYM) continue;
    const auto strtab = At<Elf32_Shdr>(file, eh.e_shoff + sh.sh_link * eh.e_shentsize);
    for (std::size_t off = 0; off + sizeof(Elf32_Sym) <= sh.sh_size; off += sizeof(Elf32_Sym)) {
      const auto sym = At<Elf32_Sym>(file, sh.sh_offset + off);
      const unsigned bind = ELF32_ST_BIND(sym.st_info);
      const unsigned vis = ELF32_ST_VISIBILITY(sym.st_other);
      if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      if (vis != STV_DEFAULT && vis != STV_PROTECTED) continue;
      const std::string name(file.data() + strtab.sh_offset + sym.st_name);
      out.Names.insert(name);
      if (ELF32_ST_TYPE(sym.st_info) != STT_FUNC) out.NonFunctions.insert(name);
    }
  }
  return out;
}

TEST(ExportedSymbols, OnlyTheThreeEntryPoints) {
  const TExported e = ReadExported(QUILLON_PLUGIN_FILE);
  const std::set<std::string> expected = {"GetVersionNo", "ExportProccess", "ExportToJpegFile"};
  EXPECT_EQ(e.Names, expected);
  EXPECT_TRUE(e.NonFunctions.empty());
}

}  // namespace
