#pragma once

#include <set>
#include <string>

namespace desksim {

// Keeps a destination that keeps failing from filling the output: a failure is worth reporting only when the
// destination was not already failing; a success clears it, so a later failure is reported again.
class SendFailureLog {
  public:
    bool ShouldReport(const std::string& destination) { return m_failing.insert(destination).second; }
    void Succeeded(const std::string& destination) { m_failing.erase(destination); }

  private:
    std::set<std::string> m_failing;
};

}  // namespace desksim
