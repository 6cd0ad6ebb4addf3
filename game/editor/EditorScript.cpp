// Script functions of the level editor.
#include "game/editor/EditorScript.h"

#include "bindings/WindowScript.h"
#include "files/XmlNode.h"
#include "game/editor/Editor.h"
#include "script/LuaExport.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The number of levels the level list gives, for the choice of a level whose colours a try plays with.
int LevelCount() {
    TXmlNode document;
    document.ParseFile("levels.xml");
    const TXmlNode* vexlis = document.FindChild("vexlis");
    return vexlis ? std::max(std::atoi(vexlis->GetChildText("levelcount").c_str()), 0) : 0;
}

} // namespace

void ExportEditorFunctions(TWindowScript& script) {
    lua_State* L = script.GetState();
    ExportFunction<bool, std::string>(L, "SendGameMessage", [](std::string command) {
        TEditor* editor = TEditor::GetCurrent();
        return editor && editor->SendGameMessage(command);
    });
    ExportFunction<int>(L, "EditorLevelCount", [] { return LevelCount(); });
}
