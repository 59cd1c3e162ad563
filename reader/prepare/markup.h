// Markup in text that was meant to be shown, not read: HTML's character
// references and tags. Text copied from web pages and mail keeps them.
#pragma once

#include <cstddef>
#include <string_view>

namespace parlanox::reader::preparation {

// The character reference at in[pos] ("&eacute;", "&#233;", "&#xE9;"): its
// length, and the character in `c`; 0 when there is none.
size_t html_entity(std::string_view in, size_t pos, char32_t &c);

// The HTML tag or comment at in[pos] ("<b>", "</p>", "<br/>",
// "<a href=...>", "<!-- -->"): its length, or 0. Only the names of HTML's
// elements count, so that "x<y" and "vector<int>" stay text. `block` says
// whether it breaks the text into blocks (a paragraph, a line, an item),
// which a reader marks with a pause.
size_t html_tag(std::string_view in, size_t pos, bool &block);

}  // namespace parlanox::reader::preparation
