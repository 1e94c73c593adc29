#include "platform/textconv/entities.h"

namespace textconv {

std::u16string FilterEntitiesIn(std::u16string_view text, uint8_t /*flag*/) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char16_t c : text) {
        switch (c) {
            case u'\0':
                return out;
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'\'':
                out += u"&apos;";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += u"&#";
                    if (c >= 100)
                        out += static_cast<char16_t>(u'0' + c / 100);
                    if (c >= 10)
                        out += static_cast<char16_t>(u'0' + c / 10 % 10);
                    out += static_cast<char16_t>(u'0' + c % 10);
                    out += u';';
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace textconv
