#pragma once

// Text getters over the XML reader (pugixml). Documents are parsed with the
// reader's default flags, which decode the five named XML entities and
// decimal and hexadecimal character references (as UTF-8) while parsing, so
// the getters hand out decoded text. Each returns a copy of any length that
// stays valid after later calls; none throws.

#include <pugixml.hpp>

#include <string>

// The element's name; empty for a null node.
std::string XMLElementName(const pugi::xml_node& element);
