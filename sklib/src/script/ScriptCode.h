// TScriptCode: the compiled chunk of one script file, cached by file name so each file is compiled once per run.
#pragma once

#include "files/Asset.h"

#include <memory>
#include <string>

class TScriptCode : public TAsset {
public:
    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TScriptCode>(); }
    const char* ClassName() const override { return "TScriptCode"; }
    bool IsKindOf(TAssetClassId id) const override { return id == &TScriptCode::ClassId || TAsset::IsKindOf(id); }

    // The cached chunk of the file, compiling it on first use. Empty, with the compiler's message in error, when
    // the file is missing or does not compile.
    static std::shared_ptr<TScriptCode> Get(const std::string& file, std::string& error);
    // How many files were compiled this run.
    static int CompileCount();

    const std::string& Chunk() const { return mChunk; }

private:
    std::string mChunk;
};
