#include "framework/core/xml_text.h"

std::string XMLElementName(const pugi::xml_node& element) {
    return element.name();
}

std::string XMLContentText(const pugi::xml_node& element, int index) {
    if (index < 0)
        return {};
    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            continue;
        if (index-- == 0)
            return child.value();
    }
    return {};
}

std::string XMLAttributeValue(const pugi::xml_attribute& attribute) {
    return attribute.value();
}
