/*
 * Sorts errno values into a few causes, each with a fixed text, and raises them as EInOutError.
 * Throw and ThrowErrno go through FromErrno and CauseOfErrno; code that already knows its cause,
 * such as a lock that timed out, constructs the exception itself.
 */
#include "ioerror.h"

#include <cerrno>
#include <cstdio>

namespace files {

TIoCause CauseOfErrno(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return TIoCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return TIoCause::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return TIoCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // Chase raises EISDIR for a name that can only be a folder, which so reads "File access
    // denied".
    case EISDIR:
    case ETXTBSY:
        return TIoCause::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return TIoCause::DiskFull;
    default:
        return TIoCause::Other;
    }
}

bool Refuses(int errorNumber)
{
    // Narrower than AccessDenied: EISDIR and ETXTBSY are left out. TLockFile::Acquire returns
    // false for these errors instead of raising.
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

std::string IoErrorText(TIoCause cause, int errorNumber)
{
    switch (cause) {
    case TIoCause::FileNotFound:
        return "File not found";
    case TIoCause::InvalidFilename:
        return "Invalid filename";
    case TIoCause::TooManyOpenFiles:
        return "Too many open files";
    case TIoCause::AccessDenied:
        return "File access denied";
    case TIoCause::ReadBeyondEnd:
        return "Read beyond end of file";
    case TIoCause::DiskFull:
        return "Disk full";
    case TIoCause::Locked:
        return "File locked";
    case TIoCause::Saving:
        return "File being saved";
    case TIoCause::NoReader:
        return "No program reads the pipe";
    case TIoCause::UnfinishedSave:
        return "A save of the file did not finish";
    case TIoCause::Other:
        break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "I/O error %d", errorNumber);
    return text;
}

namespace {

std::string ErrorText(TIoCause cause, int errorNumber, const std::string& backupPath)
{
    std::string text = IoErrorText(cause, errorNumber);
    if (!backupPath.empty())
        text += "; the old file is kept in " + backupPath;
    return text;
}

} // namespace

// The base class is initialised first, so the text is built from backupPath before the move
// empties it.
EInOutError::EInOutError(TIoCause cause, int errorNumber, std::string backupPath)
    : std::runtime_error(ErrorText(cause, errorNumber, backupPath))
    , Cause(cause)
    , ErrorCode(errorNumber)
    , BackupPath(std::move(backupPath))
{
}

EInOutError EInOutError::FromErrno(int errorNumber)
{
    return EInOutError(CauseOfErrno(errorNumber), errorNumber);
}

void Throw(int errorNumber)
{
    throw EInOutError::FromErrno(errorNumber);
}

// Call it straight after the failed call, since a close in between may change errno.
void ThrowErrno()
{
    Throw(errno);
}

} // namespace files
