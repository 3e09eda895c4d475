#include "win_app.h"

namespace {

// The one application object; set by its constructor, before the entry point.
CWinApp* g_app = nullptr;

// The executable's file name without directory and extension.
std::string ModuleBaseName() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path);
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

CWinApp::CWinApp() : m_pszAppName(ModuleBaseName()) { g_app = this; }

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetRegistryKey(const char* company) { m_pszRegistryKey = company; }

CWinApp* GetApp() { return g_app; }

std::string GetAppName() { return g_app != nullptr ? g_app->m_pszAppName : ModuleBaseName(); }

HINSTANCE GetResourceHandle() { return ::GetModuleHandleA(nullptr); }
