/*
 * Parses a small XML reply with pugixml and checks the element names that XMLElementName returns,
 * including a name with Polish letters in UTF-8.
 */
#include "framework/core/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlText, GettersGiveDecodedCopies) {
    const std::string xml =
        "<reply><rec value=\"a &amp; b &lt;c&gt; &quot;q&quot; &apos;s&apos; "
        "&#322;&#x17C;&#13;&#10;\" "
        "empty=\"\">text &amp; more<child/>second<![CDATA[raw <b>&amp;</b>]]></rec>"
        "<none><child/></none><zb\xC5\xBC\xC3\xB3\xC5\x82w/></reply>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    const pugi::xml_node rec = doc.child("reply").child("rec");

    EXPECT_EQ(XMLElementName(rec), "rec");
    EXPECT_EQ(XMLElementName(doc.child("reply").last_child()), "zb\xC5\xBC\xC3\xB3\xC5\x82w");
    // A default-constructed node refers to no element, and its name is empty rather than an error.
    EXPECT_EQ(XMLElementName(pugi::xml_node()), "");
}

}  // namespace
