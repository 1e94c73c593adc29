#pragma once

// A file system for tests: the real one, except that the step named by
// FailAt throws EFileError (errno ENOSPC for writes, EIO otherwise) instead
// of being carried out, and that writes can be cut into chunks with a pause
// after each (to widen the moment in which a file is half written).
// By default every call of that step fails; FailOnCall picks the n-th call
// instead, and Persistent says whether the calls after it fail too (a full
// disk) or go through again (a passing fault). Each chunk counts as a write,
// so a write can fail with part of its bytes already in the file.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/core/file_system.h"

class TFaultyFileSystem : public TFileSystem {
  public:
    enum class TStep {
        None,
        Read,
        Create,
        Write,
        Sync,
        Close,
        Rename,
        Remove,
        SyncFolder,
        SetPermissions
    };

    TStep FailAt = TStep::None;
    // The call of FailAt (counted from 1 over the file system's life) that
    // fails first.
    int FailOnCall = 1;
    // The errno of the failure; 0 for ENOSPC at a write and EIO elsewhere.
    int Error = 0;
    bool Persistent = true;
    // When not 0, writes go out in pieces of this many bytes.
    size_t ChunkSize = 0;
    std::chrono::microseconds PauseAfterChunk{0};
    // Called after each chunk written (with ChunkSize set), with the number
    // of chunks this file system wrote so far, counted from 1; may be empty.
    std::function<void(int)> AfterChunk;
    // Called before every step is carried out (or fails); may be empty.
    std::function<void(TStep)> BeforeStep;

    std::string ReadFile(const std::string& path, uint64_t maxBytes) override {
        Check(TStep::Read, path);
        return RealFileSystem().ReadFile(path, maxBytes);
    }

    std::unique_ptr<TWritableFile> CreateUniqueFile(const std::string& prefix,
                                                    std::string& createdPath) override {
        Check(TStep::Create, prefix);
        auto file = RealFileSystem().CreateUniqueFile(prefix, createdPath);
        return std::make_unique<TFaultyFile>(*this, std::move(file), createdPath);
    }

    void SetReplacementPermissions(const std::string& path, const std::string& target,
                                   files::TNewFileAccess access) override {
        Check(TStep::SetPermissions, path);
        RealFileSystem().SetReplacementPermissions(path, target, access);
    }

    void Rename(const std::string& from, const std::string& to) override {
        Check(TStep::Rename, to);
        RealFileSystem().Rename(from, to);
    }

    void Remove(const std::string& path) override {
        Check(TStep::Remove, path);
        RealFileSystem().Remove(path);
    }

    void SyncFolder(const std::string& folder) override {
        Check(TStep::SyncFolder, folder);
        RealFileSystem().SyncFolder(folder);
    }

  private:
    class TFaultyFile : public TWritableFile {
      public:
        TFaultyFile(TFaultyFileSystem& owner, std::unique_ptr<TWritableFile> file, std::string path)
            : FOwner(owner), FFile(std::move(file)), FPath(std::move(path)) {}

        void Write(std::string_view bytes) override {
            const size_t chunk = FOwner.ChunkSize == 0 ? bytes.size() : FOwner.ChunkSize;
            if (bytes.empty())
                FOwner.Check(TStep::Write, FPath);
            while (!bytes.empty()) {
                FOwner.Check(TStep::Write, FPath);
                const size_t n = std::min(chunk, bytes.size());
                FFile->Write(bytes.substr(0, n));
                bytes.remove_prefix(n);
                if (FOwner.AfterChunk)
                    FOwner.AfterChunk(++FOwner.FChunks);
                if (FOwner.PauseAfterChunk.count() > 0)
                    std::this_thread::sleep_for(FOwner.PauseAfterChunk);
            }
        }
        void Sync() override {
            FOwner.Check(TStep::Sync, FPath);
            FFile->Sync();
        }
        void Close() override {
            FOwner.Check(TStep::Close, FPath);
            FFile->Close();
        }

      private:
        TFaultyFileSystem& FOwner;
        std::unique_ptr<TWritableFile> FFile;
        std::string FPath;
    };

    void Check(TStep step, const std::string& path) {
        if (BeforeStep)
            BeforeStep(step);
        if (step != FailAt)
            return;
        ++FCalls;
        if (FCalls == FailOnCall || (Persistent && FCalls > FailOnCall))
            throw EFileError("Injected failure at", path,
                             Error != 0             ? Error
                             : step == TStep::Write ? ENOSPC
                                                    : EIO);
    }

    int FCalls = 0;
    int FChunks = 0;
};
