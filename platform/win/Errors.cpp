// The last error per thread, the system's message texts and the errno mapping.
#include "platform/win/Errors.h"

#include <cerrno>
#include <string_view>

#include "platform/win/CodePage.h"

namespace win {

namespace {

thread_local DWORD tLastError = ERROR_SUCCESS;

struct TErrorText {
  DWORD Code;
  std::string_view Text;  // UTF-8
};

// The system's texts (Japanese edition); converted to the code page when asked for.
constexpr TErrorText kErrorTexts[] = {
    {0, "この操作を正しく終了しました。"},
    {1, "ファンクションが間違っています。"},
    {2, "指定されたファイルが見つかりません。"},
    {3, "指定されたパスが見つかりません。"},
    {4, "システムはファイルを開くことができません。"},
    {5, "アクセスが拒否されました。"},
    {6, "ハンドルが無効です。"},
    {8, "このコマンドを実行するのに十分な記憶域がありません。"},
    {15, "指定されたドライブが見つかりません。"},
    {17, "システムはファイルを別のディスク ドライブに移動できません。"},
    {18, "これ以上ファイルがありません。"},
    {19, "メディアは書き込み禁止になっています。"},
    {21, "デバイスの準備ができていません。"},
    {31, "システムに接続されたデバイスが機能していません。"},
    {32, "プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
    {39, "ディスクがいっぱいです。"},
    {53, "ネットワーク パスが見つかりません。"},
    {80, "ファイルがあります。"},
    {87, "パラメーターが間違っています。"},
    {112, "ディスクに十分な空き領域がありません。"},
    {122, "システム コールに渡されるデータ領域が小さすぎます。"},
    {123, "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。"},
    {145, "ディレクトリが空ではありません。"},
    {183, "既に存在するファイルを作成することはできません。"},
    {206, "ファイル名または拡張子が長すぎます。"},
    {234, "データがさらにあります。"},
    {267, "ディレクトリ名が無効です。"},
    {1400, "ウィンドウ ハンドルが無効です。"},
};

}  // namespace

DWORD GetLastError() { return tLastError; }

void SetLastError(DWORD code) { tLastError = code; }

std::string SysErrorMessage(DWORD code) {
  for (const TErrorText& e : kErrorTexts)
    if (e.Code == code) return AnsiFromUtf8(e.Text);
  return AnsiFromUtf8("不明なエラーです (コード " + std::to_string(code) + ")。");
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return 17;  // ERROR_NOT_SAME_DEVICE
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EIO: return 31;  // ERROR_GEN_FAILURE
    default: return 31;
  }
}

}  // namespace win
