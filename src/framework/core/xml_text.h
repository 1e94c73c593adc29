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

// The text of the element's content item at `index`, counting only its text
// and CDATA children; empty when the element has no such item at that index.
std::string XMLContentText(const pugi::xml_node& element, int index = 0);

// The attribute's value; empty for a null attribute.
std::string XMLAttributeValue(const pugi::xml_attribute& attribute);
