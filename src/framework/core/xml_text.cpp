/*
 * Copies the name pugixml holds into a string of its own.
 */
#include "framework/core/xml_text.h"

std::string XMLElementName(const pugi::xml_node& element) {
    return element.name();
}
