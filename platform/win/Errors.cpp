// The last error per thread, the system's message texts and the errno mapping.
#include "platform/win/Errors.h"

#include <cerrno>
#include <string_view>

#include "platform/win/CodePage.h"

namespace win {

namespace {

// Holds one last-error value per thread, so a failure in one thread does not overwrite the code
// another is about to read. Callers with a failed POSIX call translate errno through
// ErrorFromErrno and store the result with SetLastError. SysErrorMessage later turns such a code
// into text in the ANSI code page.
thread_local DWORD tLastError = ERROR_SUCCESS;

struct TErrorText {
  DWORD Code;
  std::string_view Text;  // UTF-8
};

// The system's texts (Japanese edition); converted to the code page when asked for.
constexpr TErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "この操作を正しく終了しました。"},
    {ERROR_INVALID_FUNCTION, "ファンクションが間違っています。"},
    {ERROR_FILE_NOT_FOUND, "指定されたファイルが見つかりません。"},
    {ERROR_PATH_NOT_FOUND, "指定されたパスが見つかりません。"},
    {ERROR_TOO_MANY_OPEN_FILES, "システムはファイルを開くことができません。"},
    {ERROR_ACCESS_DENIED, "アクセスが拒否されました。"},
    {ERROR_INVALID_HANDLE, "ハンドルが無効です。"},
    {ERROR_NOT_ENOUGH_MEMORY, "このコマンドを実行するのに十分な記憶域がありません。"},
    {ERROR_INVALID_DRIVE, "指定されたドライブが見つかりません。"},
    {ERROR_NOT_SAME_DEVICE, "システムはファイルを別のディスク ドライブに移動できません。"},
    {ERROR_NO_MORE_FILES, "これ以上ファイルがありません。"},
    {ERROR_WRITE_PROTECT, "メディアは書き込み禁止になっています。"},
    {ERROR_NOT_READY, "デバイスの準備ができていません。"},
    {ERROR_GEN_FAILURE, "システムに接続されたデバイスが機能していません。"},
    {ERROR_SHARING_VIOLATION, "プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
    {ERROR_HANDLE_DISK_FULL, "ディスクがいっぱいです。"},
    {ERROR_BAD_NETPATH, "ネットワーク パスが見つかりません。"},
    {ERROR_FILE_EXISTS, "ファイルがあります。"},
    {ERROR_INVALID_PARAMETER, "パラメーターが間違っています。"},
    {ERROR_DISK_FULL, "ディスクに十分な空き領域がありません。"},
    {ERROR_INSUFFICIENT_BUFFER, "システム コールに渡されるデータ領域が小さすぎます。"},
    {ERROR_INVALID_NAME, "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。"},
    {ERROR_DIR_NOT_EMPTY, "ディレクトリが空ではありません。"},
    {ERROR_ALREADY_EXISTS, "既に存在するファイルを作成することはできません。"},
    {ERROR_FILENAME_EXCED_RANGE, "ファイル名または拡張子が長すぎます。"},
    {ERROR_MORE_DATA, "データがさらにあります。"},
    {ERROR_DIRECTORY, "ディレクトリ名が無効です。"},
    {ERROR_OPERATION_ABORTED, "スレッドの終了またはアプリケーションの要求によって、I/O 処理は中止されました。"},
    {ERROR_IO_INCOMPLETE, "重複 I/O イベントはシグナル状態になっていません。"},
    {ERROR_IO_PENDING, "重複 I/O 操作を実行しています。"},
    {ERROR_INVALID_WINDOW_HANDLE, "ウィンドウ ハンドルが無効です。"},
};

}  // namespace

// Reading does not clear the value; it stays until the same thread sets another.
DWORD GetLastError() { return tLastError; }

void SetLastError(DWORD code) { tLastError = code; }

// Searches the table from the start and falls back to a generic text with the decimal number, so
// an unknown code such as 9999 still gives a message.
std::string SysErrorMessage(DWORD code) {
  for (const TErrorText& e : kErrorTexts)
    if (e.Code == code) return AnsiFromUtf8(e.Text);
  return AnsiFromUtf8("不明なエラーです (コード " + std::to_string(code) + ")。");
}

// Several errno values share one Windows code, so the mapping cannot be reversed. Callers should
// pass errno on before another library call can change it.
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
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // Callers that need another code for an existing name handle EEXIST first, as CreateFileA does
    // for ERROR_FILE_EXISTS.
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // No space left, quota exceeded and file too large all count as a full disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    // EIO shares the fallback, so an unlisted errno is still reported as a failure and not as
    // success.
    case EIO:
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace win
