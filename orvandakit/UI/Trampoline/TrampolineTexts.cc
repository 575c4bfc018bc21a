#include "orvandakit/UI/Trampoline/TrampolineTexts.h"

#include "i18n/StringFormat.h"
#include "platform/ui/text/Utf16.h"
#include "tolvaneskit/Categories/BOJVersion.h"

std::optional<std::string> TrampolineAppName() {
  const BOJBundleInfo bundle = BOJMainBundle();
  if (!bundle.displayName.empty()) return bundle.displayName;
  if (!bundle.name.empty()) return bundle.name;
  return std::nullopt;
}

platform::ui::AttributedString TrampolineTextWithBoldAppName(std::string_view format, const std::string& appName,
                                                             const platform::ui::Font& boldFont) {
  const std::string text = i18n::stringWithFormat(format, appName);
  platform::ui::MutableAttributedString attributed{platform::ui::AttributedString(text)};
  const size_t at = appName.empty() ? std::string::npos : text.find(appName);
  if (at != std::string::npos) {
    platform::ui::TextAttributes bold;
    bold.font = boldFont;
    const size_t start = platform::ui::text::utf16Length(std::string_view(text).substr(0, at));
    attributed.addAttributes(bold, {start, platform::ui::text::utf16Length(appName)});
  }
  return attributed;
}
