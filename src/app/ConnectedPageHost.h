#pragma once

class CLog;

namespace platform {
class Profile;
}

// The window a connected page lives in: the main dialog, or a desk window of its own. The page keeps its
// display, lamp and View menu itself and asks its host only for what belongs to the window around it.
class CConnectedPageHost {
  public:
    virtual ~CConnectedPageHost() = default;
    virtual platform::Profile& GetProfile() = 0;
    // Where the page's connection writes its lines.
    virtual CLog& GetConnectionLog() = 0;
    // The user pressed Disconnect; the connection has ended already.
    virtual void OnPageDisconnected() = 0;
    virtual void OnPageInfo() = 0;
    // The page's rows changed size: the window lays itself out again.
    virtual void UpdatePageLayout() = 0;
};
