// Configuration files of many keys: listing, lookup and update by both INI
// classes, beside the anchor of reading the same file's bytes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/TempFolder.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win/Config.h"
#include "platform/win/Files.h"

namespace {

const char kIni[] = "C:\\Quillon.ini";

// A drive C: in a fresh folder holding one section of n keys.
class TManyKeys {
 public:
  explicit TManyKeys(int keys) {
    win::TPlatformConfig config;
    win::TDriveEntry c;
    c.Letter = 'C';
    c.LinuxRoot = FFolder.Root();
    config.Drives.push_back(c);
    config.WorkingFolder = "C:\\";
    win::ConfigurePlatform(config);
    std::ofstream out(FFolder.Root() + "/Quillon.ini", std::ios::binary);
    out << "[JpegInfo]\r\n";
    for (int i = 0; i < keys; ++i) out << "Key" << i << "=" << i << "\r\n";
  }

 private:
  quillon::bench::TTempFolder FFolder;
};

// The anchor: the file's bytes read whole.
void ReadBytes(benchmark::State& state) {
  TManyKeys file(static_cast<int>(state.range(0)));
  std::string data;
  for (auto _ : state) {
    win::ReadWholeFile(kIni, data);
    benchmark::DoNotOptimize(data.data());
  }
}

void DirectListKeys(benchmark::State& state) {
  TManyKeys file(static_cast<int>(state.range(0)));
  std::vector<std::string> keys;
  for (auto _ : state) {
    vcl::TIniFile ini(kIni);
    ini.ReadSection("JpegInfo", keys);
    benchmark::DoNotOptimize(keys.data());
  }
}

void DirectUpdateOneKey(benchmark::State& state) {
  TManyKeys file(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    vcl::TIniFile ini(kIni);
    ini.WriteInteger("JpegInfo", "Key7", ++n);
  }
}

void MemoryListKeys(benchmark::State& state) {
  TManyKeys file(static_cast<int>(state.range(0)));
  std::vector<std::string> keys;
  for (auto _ : state) {
    vcl::TMemIniFile ini(kIni);
    ini.ReadSection("JpegInfo", keys);
    benchmark::DoNotOptimize(keys.data());
  }
}

// Opens the file, reads every key by name, rewrites every tenth, adds one and
// writes the file back.
void MemoryLookupAndUpdateAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TManyKeys file(n);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("KEY" + std::to_string(i));
  for (auto _ : state) {
    vcl::TMemIniFile ini(kIni);
    long sum = 0;
    for (const std::string& name : names) sum += ini.ReadInteger("JpegInfo", name, 0);
    for (int i = 0; i < n; i += 10) ini.WriteInteger("JpegInfo", names[static_cast<std::size_t>(i)], i);
    ini.WriteInteger("JpegInfo", "Added", 1);
    ini.UpdateFile();
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(ReadBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectListKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectUpdateOneKey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryListKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryLookupAndUpdateAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
