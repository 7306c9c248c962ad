#include "tracking/browser_sites.h"

#include <algorithm>
#include <array>
#include <vector>

namespace noeda {
namespace {

constexpr auto kMeetingDomains = std::to_array<BrowserSite>({
    {"meet.google.com", "Google Meet"},
    {"teams.microsoft.com", "Microsoft Teams"},
    {"teams.live.com", "Microsoft Teams"},
    // Only a call, not the rest of the site (sign-in, pricing, recordings).
    {"zoom.us/j/", "Zoom"},
    {"whereby.com", "Whereby"},
    {"webex.com", "Webex"},
    {"bluejeans.com", "BlueJeans"},
    {"gotomeeting.com", "GoTo Meeting"},
});

constexpr auto kAIDomains = std::to_array<BrowserSite>({
    {"claude.ai", "Claude"},
    {"chat.openai.com", "ChatGPT"},
    {"chatgpt.com", "ChatGPT"},
    {"gemini.google.com", "Gemini"},
    {"copilot.microsoft.com", "Copilot"},
    {"perplexity.ai", "Perplexity"},
    {"poe.com", "Poe"},
    {"v0.app", "v0"},
    {"huggingface.co", "HuggingFace"},
    {"cursor.com", "Cursor"},
    {"aistudio.google.com", "AI Studio"},
    {"deepseek.com", "DeepSeek"},
    {"antigravity.google", "Antigravity"},
    {"windsurf.com", "Windsurf"},
    {"grok.com", "Grok"},
    {"x.ai", "Grok"},
    {"mistral.ai", "Mistral"},
    {"bolt.new", "Bolt"},
    {"lovable.dev", "Lovable"},
    {"gamma.app", "Gamma"},
    {"runwayml.com", "Runway"},
    {"app.runwayml.com", "Runway"},
    {"midjourney.com", "Midjourney"},
    {"suno.com", "Suno"},
    {"udio.com", "Udio"},
});

std::vector<BrowserSite> longestFirst(std::span<const BrowserSite> table) {
  std::vector<BrowserSite> sorted(table.begin(), table.end());
  // Every domain is ASCII, so bytes are characters.
  std::stable_sort(sorted.begin(), sorted.end(), [](const BrowserSite& a, const BrowserSite& b) {
    return a.domain.size() > b.domain.size();
  });
  return sorted;
}

}  // namespace

std::span<const BrowserSite> meetingDomains() { return kMeetingDomains; }
std::span<const BrowserSite> aiDomains() { return kAIDomains; }

std::span<const BrowserSite> meetingLookup() {
  static const std::vector<BrowserSite> sorted = longestFirst(kMeetingDomains);
  return sorted;
}

std::span<const BrowserSite> aiLookup() {
  static const std::vector<BrowserSite> sorted = longestFirst(kAIDomains);
  return sorted;
}

}  // namespace noeda
