// The README's check, host code: reads README.md as GitHub does and checks
// what its two checked sections say. HACKING.md ("The README's rules")
// describes the notation and the phases. Build steps:
//   readme-check read units README FILE    the rules and blocks as units of C++,
//                                          listed in FILE, written beside it
//   readme-check read claims README FILE   the warning claims' calls as C++
//   readme-check read refusals README FILE the calls said not to compile, as C++
//   readme-check build UNITS PROGRAMS STAMP
//                                          each library's programs of the units
//   readme-check claims SOURCE OUT COMPILER VERSION -- CXX ARG...
//                                          what one compiler says of each claim
//   readme-check refusals SOURCE OUT LIBRARY VERSION -- CXX ARG...
//                                          what one library says of each call
// Tests:
//   readme-check check README RUNS         runs each library's program; the report
//   readme-check referee README            cmark-gfm's XML on stdin, against the reader
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Turns the checked sections of a README into C++ and compares what compilers and library programs
// make of it with what the page says. The text passes through Parser, which builds a tree of
// Nodes, and Reader, which fills a Page; Sources() then writes the Page as units named by hashes
// of their content. The steps share nothing but files, so "read" comes before "build", "claims"
// and "refusals", and "check" after them all. "check" reads the page again, derives the same ids
// and item numbers, and joins runs and records by them in a Report. "referee" stands apart: it
// compares Page::shown with another parser's tree.
extern char** environ;

namespace {

using Strings = std::vector<std::string>;

// Compared with the raw text of a heading, so the backticks are part of the title. A heading
// reworded in the README has to be reworded here too, or Reader::Read() reports that the sections
// are not there.
const char* const kSections[] = {"The rules of `append(str, pos, n)`",
                                 "Which call to use"};

// ---------------------------------------------------------------------------
// Markdown's blocks, parsed as CommonMark's reference parser does (its
// two-phase algorithm), with GitHub's tables. Inline content is kept raw.

enum class Kind {
    // Document, Quote, List and Item hold other blocks; the rest are leaves, whose content is in
    // Node::text. Between a List and its content there is always an Item, which CanContain() sees
    // to.
    Document,
    Quote,
    List,
    Item,
    Paragraph,
    Heading,
    Code,
    Html,
    Break,
    Table
};

// One block of the tree. A parent owns its children through unique_ptr, so a Node keeps its
// address while the vector that holds it grows; the parser's raw pointers (tip_, parent and the
// like) rely on that.
struct Node {
    Node(Kind k, int l) : kind(k), line(l) {}
    Kind kind;
    // Counted from 1. A fenced code block has the line of its opening fence, so its code starts
    // one further down; a table has the line of its header row.
    int line;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Open blocks form one chain, each the last child of the one above it. Incorporate() walks
    // down that chain for a new line and stops at the first closed block.
    bool open = true;
    std::string text; // a leaf's lines, each ending in '\n'
    // a list or an item
    bool ordered = false;
    char marker = 0; // the bullet, or the delimiter of an ordered list
    // The indent before the marker, and the marker's width with the blanks after it. A later line
    // belongs to the item if it is indented by at least their sum: for "  - x" that is 2 + 2 = 4
    // columns.
    int marker_offset = 0, padding = 0;
    // a code block
    bool fenced = false;
    char fence = 0;
    // A closing fence must be at least fence_length long. fence_offset is the indent of the
    // opening fence: up to that many blanks are taken off the front of each line of the code.
    int fence_length = 0, fence_offset = 0;
    // Set by Finalize() from the first line of `text`, so it is empty as long as the block is
    // open.
    std::string info;
    int level = 0; // a heading's
    int html = 0;  // an HTML block's kind, 1 to 7
};

bool Container(Kind k)
{
    return k == Kind::Document || k == Kind::Quote || k == Kind::List || k == Kind::Item;
}

// AddChild() closes blocks from the tip upwards until this holds. A List takes nothing but Items,
// so a paragraph that comes when the tip is a List closes the List first.
bool CanContain(Kind parent, Kind child)
{
    if (parent == Kind::List)
        return child == Kind::Item;
    return Container(parent) && parent != Kind::List && child != Kind::Item;
}

// The leaves that grow line by line. A heading is not among them: Start() gives it its text at
// once, or makes it from a paragraph that already has one.
bool AcceptsLines(Kind k)
{
    return k == Kind::Paragraph || k == Kind::Code || k == Kind::Html || k == Kind::Table;
}

bool SpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// Reads the digits at the front, after any blanks, and stops at the first other character; 0 if
// there are none. Callers count on both: "13-16" gives 13, " 19" gives 19 and "12 checked" gives
// 12.
int Number(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

std::string Trim(const std::string& s)
{
    const auto begin = s.find_first_not_of(" \t\n");
    // Nothing but blanks: without this, substr() would be asked to start at npos and throw.
    if (begin == std::string::npos)
        return "";
    return s.substr(begin, s.find_last_not_of(" \t\n") - begin + 1);
}

// The cells of a table row: split at each '|' not escaped, the outer ones dropped.
Strings Cells(std::string row)
{
    row = Trim(row);
    if (!row.empty() && row[0] == '|')
        row.erase(0, 1);
    // An escaped last '|' belongs to its cell and stays. The size is tested first, as a row that
    // is now just "|" has no character before it to look at.
    if (!row.empty() && row.back() == '|' &&
        (row.size() < 2 || row[row.size() - 2] != '\\'))
        row.pop_back();
    // Starts with one cell, so the result is never empty: an empty row counts as one empty cell.
    Strings cells(1);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size()) {
            // Takes the backslash and the character after it in one step, so that an escaped '|'
            // does not split: "| a \| b | c |" has the two cells "a \| b" and "c".
            cells.back() += row.substr(i++, 2);
        } else if (row[i] == '|') {
            cells.emplace_back();
        } else {
            cells.back() += row[i];
        }
    }
    for (auto& cell : cells)
        cell = Trim(cell);
    return cells;
}

// The constructor does the whole parse, a line at a time: Incorporate() finds the open blocks the
// line goes on with, opens new ones, then adds the text. All members below document_ are the state
// between or within lines. Take() moves the tree out and leaves the parser without one, so it is
// for one call.
class Parser {
  public:
    explicit Parser(const std::string& text) : document_(new Node(Kind::Document, 1))
    {
        tip_ = document_.get();
        // Skips a UTF-8 byte order mark, which would otherwise stand before the first line's '#'
        // and hide a heading there.
        std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        while (start < text.size()) { // lines end in "\n", "\r\n" or "\r"
            const std::size_t end = text.find_first_of("\r\n", start);
            line_ = text.substr(start, end == std::string::npos ? std::string::npos
                                                                : end - start);
            ++number_;
            Incorporate();
            // A last line with no line end has been parsed by now. A text that does end in one
            // leaves `start` at its size, so the loop ends without an extra empty line.
            if (end == std::string::npos)
                break;
            // "\r\n" is one line end, not two; counted as two it would put a blank line after each
            // line and shift the line numbers.
            start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        // Finalize() moves tip_ to the parent, and the document has none, so this closes what is
        // still open from the inside out, a fence left open at the end of the page included.
        while (tip_ != nullptr)
            Finalize(tip_);
    }
    std::unique_ptr<Node> Take() { return std::move(document_); }

  private:
    std::unique_ptr<Node> document_;
    // The deepest open block, where the next child or line goes; null once the document is closed.
    Node* tip_;
    // The tip as it was before the current line. The blocks from here up to last_matched_, that
    // one left out, are those the line does not go on with.
    Node* old_tip_ = nullptr;
    Node* last_matched_ = nullptr;
    std::string line_;
    int number_ = 0;
    // The cursor in bytes, and the byte of the next character that is neither space nor tab. Both
    // are relative to line_, and reset for each line.
    std::size_t offset_ = 0, next_nonspace_ = 0;
    // The same cursor in columns, where a tab reaches to the next multiple of 4. indent_ is the
    // distance between the two, so it counts from the end of the markers already read, not from
    // the start of the line.
    int column_ = 0, next_nonspace_column_ = 0, indent_ = 0;
    // partial_tab_ says the cursor stands inside a tab: column_ has moved into it while offset_
    // still points at it. all_closed_ says that no open block is left that the line did not match.
    bool indented_ = false, blank_ = false, partial_tab_ = false, all_closed_ = true;

    // Gives '\0' past the end, so callers can compare without a bounds test; ListMarker() takes it
    // as the end of the line.
    char Peek(std::size_t at) const { return at < line_.size() ? line_[at] : '\0'; }
    std::string Rest() const
    {
        return line_.substr(std::min(next_nonspace_, line_.size()));
    }

    void FindNextNonspace()
    {
        std::size_t i = offset_;
        int cols = column_;
        while (i < line_.size() && SpaceOrTab(line_[i])) {
            // A tab at column 2 adds 2 columns, one at column 4 adds 4.
            cols += line_[i] == ' ' ? 1 : 4 - cols % 4;
            ++i;
        }
        blank_ = i >= line_.size();
        next_nonspace_ = i;
        next_nonspace_column_ = cols;
        indent_ = cols - column_;
        // Four columns or more make indented code, so the other block starts test this first.
        indented_ = indent_ >= 4;
    }

    // Uses what the last FindNextNonspace() found, so that must have been called for this line
    // after the cursor last moved forward; calling this twice in a row does no harm.
    void AdvanceNextNonspace()
    {
        offset_ = next_nonspace_;
        column_ = next_nonspace_column_;
        partial_tab_ = false;
    }

    // count characters, or with `columns` count columns, where a tab may be cut.
    void AdvanceOffset(int count, bool columns)
    {
        while (count > 0 && offset_ < line_.size()) {
            if (line_[offset_] == '\t') {
                const int to_tab = 4 - column_ % 4;
                if (columns) {
                    // Counting columns, a tab may be used in part. With a tab at column 0 and a
                    // count of 1, to_tab is 4: column_ becomes 1, offset_ stays on the tab, and
                    // FindNextNonspace() still sees the other 3 columns as indent.
                    partial_tab_ = to_tab > count;
                    const int step = std::min(to_tab, count);
                    column_ += step;
                    offset_ += partial_tab_ ? 0 : 1;
                    count -= step;
                } else {
                    // Counting characters, a tab is one of them, however many columns it spans.
                    partial_tab_ = false;
                    column_ += to_tab;
                    offset_ += 1;
                    count -= 1;
                }
            } else {
                partial_tab_ = false;
                ++offset_;
                ++column_;
                --count;
            }
        }
    }

    void AddLine()
    {
        // The rest of a tab that was cut becomes spaces, and the tab itself is skipped: at column
        // 6 that is 4 - 6 % 4 = 2 spaces. Without this, code in a quote or an item would gain or
        // lose indent.
        if (partial_tab_) {
            ++offset_;
            tip_->text += std::string(static_cast<std::size_t>(4 - column_ % 4), ' ');
        }
        // Puts a '\n' after each line whatever ended it in the page. Finalize(), the table start
        // and the generated sources depend on it.
        tip_->text += line_.substr(std::min(offset_, line_.size())) + "\n";
    }

    Node* AddChild(Kind kind)
    {
        // Ends at the document at the latest, which takes any kind but an Item; Start() adds an
        // Item just after it has made sure that the tip is a List.
        while (!CanContain(tip_->kind, kind))
            Finalize(tip_);
        tip_->children.emplace_back(new Node(kind, number_));
        Node* node = tip_->children.back().get();
        node->parent = tip_;
        tip_ = node;
        return node;
    }

    void Finalize(Node* block)
    {
        block->open = false;
        // Start() leaves what follows the opening fence on the line, and AddLine() stores it as
        // the first line of the text. It is moved to `info` here: "cpp\nint x;\n" becomes info
        // "cpp" and text "int x;\n". With no '\n' in the text, all of it is taken as info and the
        // text is left empty.
        if (block->kind == Kind::Code && block->fenced) {
            const std::size_t eol = block->text.find('\n');
            block->info = Trim(block->text.substr(0, eol));
            block->text.erase(0, eol == std::string::npos ? eol : eol + 1);
        }
        tip_ = block->parent;
    }

    // Put off until the line is known to start a block or not to be a lazy one, since a lazy line
    // keeps the unmatched blocks open. Each start in Start() calls it before it adds its block, so
    // that the new block does not end up inside one that has ended.
    void CloseUnmatched()
    {
        if (all_closed_)
            return;
        // Climbs from the old tip. The parent is read before Finalize(), and each block on the way
        // gets its closing work done.
        while (old_tip_ != last_matched_) {
            Node* parent = old_tip_->parent;
            Finalize(old_tip_);
            old_tip_ = parent;
        }
        all_closed_ = true;
    }

    // Whether an open block goes on with this line: 0 yes, 1 no, 2 yes and the line is
    // used up.
    int Continue(Node* c)
    {
        switch (c->kind) {
        case Kind::Quote:
            // A '>' indented by four columns or more is not a quote marker.
            if (!indented_ && Peek(next_nonspace_) == '>') {
                AdvanceNextNonspace();
                AdvanceOffset(1, false);
                // One blank after '>' belongs to the marker. It is counted as a column, so that a
                // tab there gives up one column and leaves the rest as indent.
                if (SpaceOrTab(Peek(offset_)))
                    AdvanceOffset(1, true);
                return 0;
            }
            return 1;
        case Kind::Item:
            if (blank_) {
                // An item may start with one blank line at most: if nothing has come by the
                // second, the item ends.
                if (c->children.empty())
                    return 1;
                AdvanceNextNonspace();
            } else if (indent_ >= c->marker_offset + c->padding) {
                AdvanceOffset(c->marker_offset + c->padding, true);
            } else {
                return 1;
            }
            return 0;
        case Kind::Code:
            if (c->fenced) {
                static const std::regex closing("^(?:`{3,}|~{3,})(?=[ \t]*$)");
                std::smatch m;
                const std::string rest = Rest();
                // The closing fence has the same character as the opening one and is at least as
                // long, so "~~~" or "```" within a block opened by "````" is code. Nothing but
                // blanks may follow it, which the lookahead in the pattern asks for.
                if (indent_ <= 3 && Peek(next_nonspace_) == c->fence &&
                    std::regex_search(rest, m, closing) &&
                    m.length(0) >= c->fence_length) {
                    // The fence line is used up: with 2, Incorporate() returns at once and does
                    // not add it to the code.
                    Finalize(c);
                    return 2;
                }
                // Takes off blanks up to the indent of the opening fence and stops at the first
                // other character, so a line indented less loses no text.
                for (int i = c->fence_offset; i > 0 && SpaceOrTab(Peek(offset_)); --i)
                    AdvanceOffset(1, true);
                return 0;
            }
            // Indented code goes on while the indent lasts. A blank line does not end it; a line
            // of text with less indent does.
            if (indent_ >= 4)
                AdvanceOffset(4, true);
            else if (blank_)
                AdvanceNextNonspace();
            else
                return 1;
            return 0;
        case Kind::Html:
            // Kinds 6 and 7 end at a blank line. Kinds 1 to 5 run on through blank lines until
            // HtmlEnds() finds their end.
            return blank_ && (c->html == 6 || c->html == 7) ? 1 : 0;
        case Kind::Paragraph:
        case Kind::Table:
            return blank_ ? 1 : 0;
        case Kind::Heading:
        case Kind::Break:
            return 1;
        // The document and lists go on with any line. A list is in fact kept or left by its items:
        // if the last item does not match, the list is the container, and a like marker adds the
        // next item to it.
        default:
            return 0;
        }
    }

    // The list marker at the next non-space, as its item's data; false if none.
    bool ListMarker(Node* container, Node& data)
    {
        if (indent_ >= 4)
            return false;
        const std::string rest = Rest();
        std::size_t length = 0;
        static const std::regex ordered("^([0-9]{1,9})([.)])");
        std::smatch m;
        // A bullet is one character; a number has at most nine digits and '.' or ')'. Within a
        // paragraph a number starts a list just when it is 1, so that a wrapped line that begins
        // "14. " stays text.
        if (!rest.empty() && (rest[0] == '*' || rest[0] == '+' || rest[0] == '-')) {
            data.marker = rest[0];
            length = 1;
        } else if (std::regex_search(rest, m, ordered) &&
                   (container->kind != Kind::Paragraph || m.str(1) == "1")) {
            data.ordered = true;
            data.marker = m.str(2)[0];
            length = static_cast<std::size_t>(m.length(0));
        } else {
            return false;
        }
        // A blank or the line's end must follow the marker: "-x" and "*word*" are text.
        const char next = Peek(next_nonspace_ + length);
        if (next != '\0' && !SpaceOrTab(next))
            return false;
        // An item with nothing in it cannot interrupt a paragraph.
        if (container->kind == Kind::Paragraph &&
            Trim(line_.substr(next_nonspace_ + length)).empty())
            return false;
        // The cursor moves from here on, so each test that can answer "no marker" stands above:
        // Start() goes on to try indented code with the same cursor.
        data.marker_offset = indent_;
        AdvanceNextNonspace();
        AdvanceOffset(static_cast<int>(length), true);
        const int spaces_col = column_;
        const std::size_t spaces_offset = offset_;
        // Steps over the blanks after the marker a column at a time, to five at most: five or more
        // means that the item starts with indented code.
        do {
            AdvanceOffset(1, true);
        } while (column_ - spaces_col < 5 && SpaceOrTab(Peek(offset_)));
        const bool blank_item = offset_ >= line_.size();
        const int spaces = column_ - spaces_col;
        // Then just one blank belongs to the marker, and the cursor goes back to take that one. "-
        // x" has 1 column of blanks and a padding of 2; "-" with six blanks before its text also
        // gets 2, and the 5 columns left over make the text indented code. An empty item is
        // treated alike.
        if (spaces >= 5 || spaces < 1 || blank_item) {
            data.padding = static_cast<int>(length) + 1;
            column_ = spaces_col;
            offset_ = spaces_offset;
            if (SpaceOrTab(Peek(offset_)))
                AdvanceOffset(1, true);
        } else {
            data.padding = static_cast<int>(length) + spaces;
        }
        return true;
    }

    // The kind of HTML block that starts at the next non-space, 1 to 7, or 0. The kinds are tried
    // in order and the first match wins. Kind 7, any complete tag alone on its line, may not
    // interrupt a paragraph, nor one that this line could go on with lazily; the last condition
    // tests for that.
    int HtmlStart(Node* container) const
    {
        static const std::regex open[] = {
            std::regex("^<(?:script|pre|textarea|style)(?:\\s|>|$)", std::regex::icase),
            std::regex("^<!--"),
            std::regex("^<[?]"),
            std::regex("^<![A-Za-z]"),
            std::regex("^<!\\[CDATA\\["),
            std::regex(
                "^</?(?:address|article|aside|base|basefont|blockquote|body|caption|"
                "center|col|colgroup|dd|details|dialog|dir|div|dl|dt|fieldset|"
                "figcaption|figure|footer|form|frame|frameset|h[1-6]|head|header|hr|"
                "html|iframe|legend|li|link|main|menu|menuitem|nav|noframes|ol|"
                "optgroup|option|p|param|section|source|summary|table|tbody|td|"
                "tfoot|th|thead|title|tr|track|ul)(?:\\s|/?>|$)",
                std::regex::icase),
            std::regex(
                "^(?:<[A-Za-z][A-Za-z0-9-]*(?:\\s+[A-Za-z_:][A-Za-z0-9_.:-]*"
                "(?:\\s*=\\s*(?:[^\"'=<>`\\x00-\\x20]+|'[^']*'|\"[^\"]*\"))?)*\\s*/?>|"
                "</[A-Za-z][A-Za-z0-9-]*\\s*>)\\s*$")};
        const std::string rest = Rest();
        for (int type = 1; type <= 7; ++type) {
            if (std::regex_search(rest, open[type - 1]) &&
                (type < 7 ||
                 (container->kind != Kind::Paragraph &&
                  !(!all_closed_ && !blank_ && tip_->kind == Kind::Paragraph))))
                return type;
        }
        return 0;
    }

    static bool HtmlEnds(int type, const std::string& text)
    {
        static const std::regex close[] = {
            std::regex("</(?:script|pre|textarea|style)>", std::regex::icase),
            std::regex("-->"), std::regex("\\?>"), std::regex(">"),
            std::regex("\\]\\]>")};
        // The type is tested before the table is indexed: it has five entries, for the kinds that
        // end at a certain text.
        return type >= 1 && type <= 5 && std::regex_search(text, close[type - 1]);
    }

    // A block that starts here: 0 none, 1 a container, 2 a leaf.
    int Start(Node*& container)
    {
        const std::string rest = Rest();
        std::smatch m;
        // The patterns are static so that each is compiled once, not for each line.
        static const std::regex atx("^#{1,6}(?:[ \t]+|$)");
        // After a fence of backticks no other backtick may come on the line: "```x```" is a code
        // span in a paragraph, not a fence.
        static const std::regex fence("^`{3,}(?!.*`)|^~{3,}");
        static const std::regex setext("^(?:=+|-+)[ \t]*$");
        static const std::regex thematic(
            "^(?:(?:\\*[ \t]*){3,}|(?:_[ \t]*){3,}|(?:-[ \t]*){3,})$");
        static const std::regex delimiter_row(
            "^\\|?[ \t]*:?-+:?[ \t]*(?:\\|[ \t]*:?-+:?[ \t]*)*\\|?[ \t]*$");
        if (!indented_ && Peek(next_nonspace_) == '>') {
            AdvanceNextNonspace();
            AdvanceOffset(1, false);
            if (SpaceOrTab(Peek(offset_)))
                AdvanceOffset(1, true);
            CloseUnmatched();
            container = AddChild(Kind::Quote);
            return 1;
        }
        if (!indented_ && std::regex_search(rest, m, atx)) {
            AdvanceNextNonspace();
            AdvanceOffset(static_cast<int>(m.length(0)), false);
            CloseUnmatched();
            container = AddChild(Kind::Heading);
            // The match holds the blanks after the marks too: "## " trimmed is "##", so level 2.
            container->level = static_cast<int>(Trim(m.str(0)).size());
            std::string text = line_.substr(std::min(offset_, line_.size()));
            // Drops a closing run of '#', first where it is all the text there is, then at the end
            // after a blank: "Title ##" becomes "Title", while "C#" is kept.
            text = std::regex_replace(text, std::regex("^[ \t]*#+[ \t]*$"), "");
            text = std::regex_replace(text, std::regex("[ \t]+#+[ \t]*$"), "");
            container->text = text;
            // Moves the cursor to the end of the line, or Incorporate() would find text left over
            // and open a paragraph with it. The other one-line starts below do the same.
            offset_ = line_.size();
            return 2;
        }
        if (!indented_ && std::regex_search(rest, m, fence)) {
            CloseUnmatched();
            container = AddChild(Kind::Code);
            container->fenced = true;
            container->fence_length = static_cast<int>(m.length(0));
            container->fence = m.str(0)[0];
            container->fence_offset = indent_;
            AdvanceNextNonspace();
            // Stops just after the fence, so that the info string is still there for AddLine().
            AdvanceOffset(container->fence_length, false);
            return 2;
        }
        if (!indented_ && Peek(next_nonspace_) == '<') {
            if (const int type = HtmlStart(container)) {
                CloseUnmatched();
                container = AddChild(Kind::Html);
                // The cursor is not moved, so AddLine() keeps the whole line, its indent and the
                // opening tag included.
                container->html = type;
                return 2;
            }
        }
        // Comes before the tables and thematic breaks, as "---" below a paragraph matches all
        // three patterns and is an underline there. The paragraph turns into the heading where it
        // stands and keeps its first line's number.
        if (!indented_ && container->kind == Kind::Paragraph &&
            std::regex_search(rest, m, setext)) {
            CloseUnmatched();
            container->kind = Kind::Heading;
            container->level = rest[0] == '=' ? 1 : 2;
            offset_ = line_.size();
            return 2;
        }
        if (!indented_ && container->kind == Kind::Paragraph &&
            std::regex_search(rest, delimiter_row)) {
            // A table: the paragraph's last line is its header, with as many cells.
            std::string& text = container->text;
            // Searches from before the last character, the '\n' that ends the text, to find the
            // one that ends the line before. For "a\n| x | y |\n" the header starts at 2. A
            // paragraph's text holds at least a character and its '\n', so size() - 2 does not
            // wrap.
            const std::size_t last = text.rfind('\n', text.size() - 2);
            const std::size_t from = last == std::string::npos ? 0 : last + 1;
            // With a different number of cells this is no table, and the line is tried as the
            // other starts below.
            if (Cells(text.substr(from)).size() == Cells(rest).size()) {
                CloseUnmatched();
                text.erase(from);
                Node* paragraph = container;
                // The tip is the paragraph, which cannot hold a table, so AddChild() closes it and
                // puts the table next to it as the last child of their parent.
                container = AddChild(Kind::Table);
                container->line = number_ - 1;
                if (paragraph->text.empty()) { // the table takes the paragraph's place
                    auto& siblings = paragraph->parent->children;
                    // The last two siblings are now the paragraph and the table, so the one before
                    // last goes. `paragraph` points at a freed Node from here on and must not be
                    // used.
                    siblings.erase(siblings.end() - 2);
                }
                offset_ = line_.size();
                return 2;
            }
        }
        // Comes before the list markers: "- - -" and "* * *" would read as items otherwise.
        if (!indented_ && std::regex_search(rest, thematic)) {
            CloseUnmatched();
            container = AddChild(Kind::Break);
            offset_ = line_.size();
            return 2;
        }
        Node data(Kind::Item, number_);
        if (ListMarker(container, data)) {
            CloseUnmatched();
            // A different bullet or delimiter starts a new list: "-" items followed by "*" items
            // make two.
            if (tip_->kind != Kind::List || tip_->ordered != data.ordered ||
                tip_->marker != data.marker) {
                Node* list = AddChild(Kind::List);
                list->ordered = data.ordered;
                list->marker = data.marker;
            }
            container = AddChild(Kind::Item);
            container->ordered = data.ordered;
            container->marker = data.marker;
            container->marker_offset = data.marker_offset;
            container->padding = data.padding;
            return 1;
        }
        // Indented text does not interrupt a paragraph; there it is one more line of it. The tip
        // is tested rather than the container, so that this also holds for a paragraph in a block
        // the line has not matched.
        if (indented_ && tip_->kind != Kind::Paragraph && tip_->kind != Kind::Table &&
            !blank_) {
            AdvanceOffset(4, true);
            CloseUnmatched();
            container = AddChild(Kind::Code);
            return 2;
        }
        return 0;
    }

    // Takes in one line in three steps: match the open blocks from the document down, open the
    // blocks that start here, then give what is left to the deepest one. No block is closed in the
    // first step except a fence by its closing line, as the later steps may still find a lazy
    // line.
    void Incorporate()
    {
        offset_ = 0;
        column_ = 0;
        blank_ = false;
        partial_tab_ = false;
        Node* container = document_.get();
        old_tip_ = tip_;
        while (!container->children.empty() && container->children.back()->open) {
            Node* last = container->children.back().get();
            FindNextNonspace();
            const int result = Continue(last);
            if (result == 2)
                return;
            if (result == 1)
                break;
            container = last;
        }
        all_closed_ = container == old_tip_;
        last_matched_ = container;
        // Within code and HTML no start is looked for, so a '#' or '-' there stays as it is.
        // Paragraphs and tables can be interrupted, so for them the search goes on.
        bool matched_leaf = container->kind != Kind::Paragraph &&
                            container->kind != Kind::Table &&
                            AcceptsLines(container->kind);
        // A quick test: a line whose first character cannot start a block skips the patterns in
        // Start(). A new kind of start must have its first character added here, or it is not
        // seen.
        static const std::regex maybe_special("^[#`~*+_=<>0-9|:-]");
        while (!matched_leaf) {
            FindNextNonspace();
            if (!indented_ && !std::regex_search(Rest(), maybe_special)) {
                AdvanceNextNonspace();
                break;
            }
            const int result = Start(container);
            if (result == 0) {
                AdvanceNextNonspace();
                break;
            }
            // After a container the search goes on inside it: "> - x" opens a quote, a list and an
            // item from one line.
            container = tip_;
            if (result == 2)
                matched_leaf = true;
        }
        // Blocks are unmatched and the line has opened none (a start would have closed them), so
        // it goes on with the paragraph at the tip: after "> a", a line "b" is still in the quote.
        if (!all_closed_ && !blank_ && tip_->kind == Kind::Paragraph) { // a lazy line
            AddLine();
            return;
        }
        CloseUnmatched();
        if (AcceptsLines(container->kind) && container->kind != Kind::Paragraph) {
            AddLine();
            // Looks at the line just added, so a block can end where it starts, as "<!-- x -->"
            // does.
            if (container->kind == Kind::Html &&
                HtmlEnds(container->html, line_.substr(offset_)))
                Finalize(container);
        } else if (container->kind == Kind::Paragraph) {
            AddLine();
        } else if (offset_ < line_.size() && !blank_) {
            AddChild(Kind::Paragraph);
            AdvanceNextNonspace();
            AddLine();
        }
    }
};

// A leaf's lines, each trimmed, joined by spaces, as a paragraph reads.
std::string Joined(const std::string& text)
{
    std::string joined;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        if (!line.empty())
            joined += (joined.empty() ? "" : " ") + line;
    }
    return joined;
}

// ---------------------------------------------------------------------------
// The page: the rules, blocks and warning claims of its checked sections.

enum Library { kNone, kLibstdcxx, kLibcxx };
// Indexed by Library, so in the same order. The name of kNone is empty and so equals no library a
// run reports.
const char* const kLibraryNames[] = {"", "libstdc++", "libc++"};

// One result of a rule with the places where it holds: "gives `x` on libstdc++ 11 and libc++ 13"
// makes two of these. An empty set of versions or standards sets no limit. The two _text members
// keep the page's own words for Said(). If `compiles` is false, `returns` stays true and `value`
// empty, so `compiles` is to be tested first.
struct Expect {
    Library library = kNone;
    std::set<int> versions; // empty: all
    std::string versions_text;
    std::set<int> standards; // 98, 11 ... 23; empty: all
    std::string standards_text;
    bool returns = true;
    bool compiles = true; // false: "does not compile"
    std::string value;    // C++ for what `target` holds, or the exception's name
};

// A statement that a rule's call does or does not warn with some flags, for the compilers it
// names. `words` is the list of compilers as the page has it, printed back when the claim fails.
struct Claim {
    int line;
    std::string call, flags;
    bool warns;
    std::map<std::string, std::set<int>> compilers; // "GCC" -> {11, 12}
    std::string words;
    std::string Id() const; // of its build
};

// A list item that was read. If `error` is set, `expects` is empty and the rule gets no unit and
// no item number; Sources(), Read() and Check() all have to skip it alike, or their numbering
// drifts apart.
struct Rule {
    int line = 0;
    std::string call, error;
    // The first standard the call is for: under earlier ones its unit is built with the body left
    // out.
    int standard = 98;
    std::vector<Expect> expects;
    std::string RefusalId() const; // of its build alone, where it is said not to compile
};

struct Output {
    Library library = kNone;
    std::set<int> versions;
    std::string text;
};

// A C++ block and what it prints. Where `error` is empty there is at least one output, and the
// first names no library: Reader::Code() adds that one before it looks for others, and Check()
// reads outputs[0] without a test.
struct Block {
    int line = 0; // of its first line of code
    std::string code, error;
    int standard = 98;
    bool program = false; // holds its own main()
    std::vector<Output> outputs;
};

struct Page {
    std::vector<Rule> rules;
    // Adding to the end of a deque leaves pointers to its elements valid, which a vector does not
    // promise.
    std::deque<Block> blocks; // the reader keeps a pointer into it
    std::vector<Claim> claims;
    int opted_out = 0, prose = 0;
    // 0 until the page's first C++ block is found; after that no later block is looked at for the
    // setup.
    int setup_line = 0;
    std::string setup; // the lines that set up `target` and `source`
    Strings errors;    // "README.md:N: ..."
    Strings shown;     // for the referee: "heading N", "item N", "code N"
};

std::string Hex(unsigned long long value)
{
    // Sixteen digits and the final null. The width is fixed, so that callers can cut the first 12
    // digits from any value.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

// The ids made from this are kept in file names and records from one step to the next, so a change
// here makes all that was built before useless. Unsigned arithmetic wraps by definition, and the
// cast keeps the result the same whether char is signed or not.
std::string Hash(const std::string& text) // FNV-1a
{
    unsigned long long h = 14695981039346656037ULL;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return Hex(h);
}

std::string Claim::Id() const
{
    // The letter in front makes it a valid function name, and tells a claim from a rule's refusal
    // ("r") and a unit ("u"). The patterns that read it back expect the letter and 12 hex digits.
    // The same call with the same flags, claimed twice, shares one build.
    return "c" + Hash(call + "\n" + flags).substr(0, 12);
}

// Named for the call, not its line, so that moving it builds nothing again.
std::string Rule::RefusalId() const
{
    return "r" + Hash(call).substr(0, 12);
}

// A list of numbers and ranges at `at` that `list` matches, as "13-16, 19":
// each range's ends, which must rise in `order` ("13-13" does not), to `add`;
// false if there is none.
template <class Order, class Add>
bool Ranges(const std::string& text, std::size_t& at, const std::regex& list,
            std::string& words, Order order, Add add)
{
    std::smatch m;
    // A copy, so that "^" in the pattern means `at`; the match points into it and must not outlive
    // it.
    const std::string rest = text.substr(at);
    if (!std::regex_search(rest, m, list))
        return false;
    words = m.str(0);
    std::istringstream parts(words);
    for (std::string part; std::getline(parts, part, ',');) {
        const std::size_t dash = part.find('-');
        const int from = Number(part.c_str());
        const int to = dash == std::string::npos ? from : Number(part.c_str() + dash + 1);
        // Compared in `order`, not as numbers: by Year(), "98-11" rises, from 1998 to 2011. On
        // failure `at` has not moved, but `add` may have had the earlier parts, so callers give up
        // on what they were filling.
        if (dash != std::string::npos && order(to) <= order(from))
            return false;
        add(from, to);
    }
    at += words.size();
    return true;
}

// "13-16, 19" as {13, 14, 15, 16, 19}, read from `at`; false if it is none.
bool Versions(const std::string& text, std::size_t& at, std::set<int>& out,
              std::string& words)
{
    static const std::regex versions("^[0-9]+(?:-[0-9]+)?(?:, [0-9]+(?:-[0-9]+)?)*");
    return Ranges(
        text, at, versions, words, [](int v) { return v; },
        [&](int from, int to) {
            for (int v = from; v <= to; ++v)
                out.insert(v);
        });
}

// The code span at `at` (a run of backticks to the next run as long), or false.
bool CodeSpan(const std::string& text, std::size_t& at, std::string& code)
{
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] == '`')
        ++n;
    if (n == 0)
        return false;
    // Looks for a closing run of just n backticks. A run of another length is part of the code and
    // is passed over whole, so that its tail is not taken for a shorter run.
    for (std::size_t end = text.find('`', at + n); end != std::string::npos;) {
        std::size_t m = 0;
        while (end + m < text.size() && text[end + m] == '`')
            ++m;
        if (m == n) {
            code = text.substr(at + n, end - at - n);
            // One blank goes from each side if both are there and the code is not all blanks,
            // which lets code start with a backtick: "`` `a` ``" is `a` with its backticks.
            if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' &&
                code.find_first_not_of(' ') != std::string::npos)
                code = code.substr(1, code.size() - 2);
            at = end + m;
            return true;
        }
        end = text.find('`', end + m);
    }
    return false;
}

// Steps over `word` if it comes next. Otherwise `at` stays, so callers can try one alternative
// after another at the same place.
bool Word(const std::string& text, std::size_t& at, const std::string& word)
{
    if (text.compare(at, word.size(), word) != 0)
        return false;
    at += word.size();
    return true;
}

// What stands at `at`, for an error message: 40 bytes at most, with dots if there is more.
std::string At(const std::string& text, std::size_t at)
{
    std::string words = text.substr(at, 40);
    if (text.size() > at + 40)
        words += "...";
    return words.empty() ? "the item's end" : "\"" + words + "\"";
}

int Standard(const std::string& text, std::size_t& at)
{
    static const std::regex mark("^ \\(C\\+\\+(11|14|17|20|23)\\)");
    std::smatch m;
    const std::string rest = text.substr(at);
    // No mark: 98, and `at` does not move. A mark with a standard that is not listed also ends
    // here, and ReadRule() then finds " (C" still ahead and reports it.
    if (!std::regex_search(rest, m, mark))
        return 98;
    at += m.str(0).size();
    return std::stoi(m.str(1));
}

// In the order they came out, not by number. UnderStandards() and Span() take the next entry as
// the next standard, so a new one goes in its place, with its values in Cplusplus() and the
// patterns that list standards.
const int kStandards[] = {98, 11, 14, 17, 20, 23};

// Puts the standards in order: 98 becomes 1998 and 11 becomes 2011, where the bare numbers would
// compare the other way round.
int Year(int standard)
{
    return standard == 98 ? 1998 : 2000 + standard;
}

// The standards after " in C++": "11-17" or "20, 23" as {11, 14, 17}; false if none.
bool Standards(const std::string& text, std::size_t& at, std::set<int>& out,
               std::string& words)
{
    static const std::regex list("^(98|11|14|17|20|23)(?:-(98|11|14|17|20|23))?"
                                 "(?:, (98|11|14|17|20|23)(?:-(98|11|14|17|20|23))?)*");
    return Ranges(text, at, list, words, Year, [&](int from, int to) {
        // A range takes in what lies between its ends: "98-14" gives 98, 11 and 14.
        for (const int s : kStandards) {
            if (Year(s) >= Year(from) && Year(s) <= Year(to))
                out.insert(s);
        }
    });
}

// The library list after " on ": "libstdc++ 11, 12 and libc++ 13-16, 19".
bool Libraries(const std::string& text, std::size_t& at, std::vector<Expect>& out,
               const Expect& result, std::string& error)
{
    do {
        // Each library gets its own copy of the result read so far, so the value and the standards
        // are shared by all libraries of the clause.
        Expect e = result;
        if (Word(text, at, "libstdc++"))
            e.library = kLibstdcxx;
        else if (Word(text, at, "libc++"))
            e.library = kLibcxx;
        else {
            error = "after \"on\" or \"and\", a library (libstdc++ or libc++)";
            return false;
        }
        // A library with no versions stands for all of them. A space after its name must lead to
        // versions, so such a name has to be followed by something else, as ";" or the end.
        if (Word(text, at, " ") && !Versions(text, at, e.versions, e.versions_text)) {
            error = "after a library, its versions, as \"11, 12\" or \"13-16, 19\"";
            return false;
        }
        out.push_back(e);
    } while (Word(text, at, " and "));
    return true;
}

// A warning claim at `at` (just past "("), into `claim`; an error if it does not read.
std::string ReadClaim(const std::string& text, std::size_t& at, Claim& claim)
{
    // One back, at the "(", so that `words` below starts there.
    const std::size_t start = at - 1;
    if (Word(text, at, "warns with "))
        claim.warns = true;
    else if (Word(text, at, "no warning with "))
        claim.warns = false;
    else
        return "a claim reads \"(warns with `-Wflag`: ...)\" or \"(no warning with "
               "`-Wflag`: ...)\"";
    if (!CodeSpan(text, at, claim.flags))
        return "after \"with\", the flags as code: `-Wsign-conversion`";
    std::istringstream flags(claim.flags);
    // Each word is checked, since Claims() later hands them to the compiler as arguments of their
    // own.
    for (std::string flag; flags >> flag;) {
        if (!std::regex_match(flag, std::regex("-W[a-z0-9=+-]+")))
            return "a claim's flags are warnings, -W..., not " + flag;
    }
    if (!Word(text, at, ": "))
        return "after the flags, \": \" and the compilers";
    do {
        std::string name;
        if (Word(text, at, "GCC "))
            name = "GCC";
        else if (Word(text, at, "Clang "))
            name = "Clang";
        else
            return "a claim names compilers as \"GCC 11, 12; Clang 13-16, 19\"";
        // Tested before the line below, where compilers[name] makes the entry.
        if (claim.compilers.count(name) != 0)
            return name + " named twice";
        std::string words;
        if (!Versions(text, at, claim.compilers[name], words))
            return "after " + name + ", its versions, as \"11, 12\" or \"13-16, 19\"";
    } while (Word(text, at, "; "));
    if (!Word(text, at, ")"))
        return "a claim ends with \")\" after the compilers' versions";
    claim.words = text.substr(start, at - start);
    // The flags hold no colon, so the first ": " is the one after them. From there on, less the
    // ")", is the list: 2 characters for ": " and 1 for ")" make the 3.
    const std::size_t colon = claim.words.find(": ");
    claim.words = claim.words.substr(colon + 2, claim.words.size() - colon - 3);
    return "";
}

// A list item's text as a rule, and the warning claims in it.
Rule ReadRule(int line, const std::string& text, std::vector<Claim>& claims)
{
    Rule rule;
    rule.line = line;
    std::size_t at = 0;
    // Gives the rule back with its error and no results. `at` is taken by reference, so the
    // message quotes the text where reading stopped; callers set it first if that should be
    // elsewhere.
    auto fail = [&](const std::string& why) {
        rule.error = why + ", at " + At(text, at);
        rule.expects.clear();
        return rule;
    };
    if (!CodeSpan(text, at, rule.call))
        return fail("a rule starts with its call as code: `target.append(source, 2, 3)`");
    static const std::regex literal("\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*'");
    // Literals are taken out before the search, so that ';' or a brace in a string is allowed. The
    // call becomes a statement in a generated function, and one of these outside a literal would
    // end the statement or the function early.
    const std::string bare = std::regex_replace(rule.call, literal, "");
    if (bare.find_first_of(";{}") != std::string::npos)
        return fail("a call is one expression, with no ; { or } outside a literal");
    rule.standard = Standard(text, at);
    if (text.compare(at, 3, " (C") == 0)
        return fail("the standards are (C++11), (C++14), (C++17), (C++20) and (C++23)");
    do {
        Expect result;
        if (Word(text, at, " gives ")) {
            if (!CodeSpan(text, at, result.value))
                return fail("after \"gives\", a value as code: `\"abcde\"`");
        } else if (Word(text, at, " throws ")) {
            result.returns = false;
            // Kept so that on a wrong name the message points at the name, not past it.
            std::size_t name_at = at;
            if (!CodeSpan(text, at, result.value) ||
                (result.value != "std::out_of_range" &&
                 result.value != "std::length_error")) {
                at = name_at;
                return fail(
                    "after \"throws\", `std::out_of_range` or `std::length_error`");
            }
        } else if (Word(text, at, " does not compile")) {
            result.compiles = false;
        } else {
            return fail(
                rule.expects.empty()
                    ? "after the call, \"gives\", \"throws\" or \"does not compile\""
                    : "after \"; \", \"gives\", \"throws\" or \"does not compile\"");
        }
        if (Word(text, at, " in C++") &&
            !Standards(text, at, result.standards, result.standards_text))
            return fail("after \"in C++\", standards, as \"11-17\" or \"98, 20, 23\"");
        std::string error;
        if (Word(text, at, " on ")) {
            if (!Libraries(text, at, rule.expects, result, error))
                return fail(error);
        } else {
            rule.expects.push_back(result);
        }
    } while (Word(text, at, ";"));
    if (at < text.size() && text[at] != ':' && text[at] != '.' &&
        text.compare(at, 2, " (") != 0)
        return fail("after a result, \":\", \".\", \" (\", \"; gives\", \"; throws\" or "
                    "the item's end");
    // Counted after Libraries() has split the clauses: one clause that names two libraries counts
    // as two results.
    if (rule.expects.size() > 8) // readme-rules.cpp's Row holds 8
        return fail("the check knows at most 8 results a rule");
    const auto meet = [](const std::set<int>& a, const std::set<int>& b) {
        // An empty set means all, so it meets any other.
        return a.empty() || b.empty() ||
               std::any_of(a.begin(), a.end(), [&](int v) { return b.count(v) != 0; });
    };
    for (std::size_t i = 0; i < rule.expects.size(); ++i) {
        const Expect& e = rule.expects[i];
        // With several results, one that names neither library nor standards would hold beside
        // each of the others, and which one is meant could not be told.
        if (rule.expects.size() > 1 && e.library == kNone && e.standards.empty())
            return fail("a rule with more than one result names the libraries or the "
                        "standards of each");
        for (std::size_t j = 0; j < i; ++j) {
            const Expect& o = rule.expects[j];
            // Two results may name the same library if their versions or their standards are
            // apart. If both overlap, one run would have two expectations, and Applies() would
            // pick by order.
            if (o.library == e.library && meet(o.versions, e.versions) &&
                meet(o.standards, e.standards))
                return fail(e.library == kNone
                                ? std::string("a standard named twice")
                                : std::string(kLibraryNames[e.library]) + " named twice");
        }
    }
    // The claims, anywhere in the item.
    for (std::size_t p = text.find('('); p != std::string::npos;
         p = text.find('(', p + 1)) {
        // Other parentheses in the item are prose and passed over; one that starts like a claim
        // has to read as one, or the whole rule is in error.
        if (text.compare(p, 6, "(warns") != 0 && text.compare(p, 11, "(no warning") != 0)
            continue;
        Claim claim{line, rule.call, "", false, {}, ""};
        std::size_t c = p + 1;
        const std::string error = ReadClaim(text, c, claim);
        if (!error.empty()) {
            at = c;
            return fail(error);
        }
        claims.push_back(claim);
    }
    return rule;
}

std::string Where(int line)
{
    return "README.md:" + std::to_string(line);
}

// The first word of a code block's info string, and whether a second one opts it out.
bool Cpp(const Node& code, bool* opted_out)
{
    std::istringstream words(code.info);
    std::string first, second;
    words >> first >> second;
    *opted_out = !second.empty();
    return first == "cpp" || first == "c++" || first == "C++" || first == "cxx";
}

// Walks the tree in the page's order and fills the Page. What it carries along is whether the
// section is checked, the block that waits for its output, and the last paragraph: a code block's
// meaning depends on what came before it, so nodes must be visited in order.
class Reader {
  public:
    explicit Reader(Page& page) : page_(page) {}

    void Read(const Node& document)
    {
        for (const auto& child : document.children) {
            const Node& node = *child;
            // Just the document's own headings of level 1 or 2 start or end a section; deeper ones
            // leave checked_ as it is.
            if (node.kind == Kind::Heading && node.level <= 2) {
                const std::string title = Joined(node.text);
                checked_ = title == kSections[0] || title == kSections[1];
                // Headings of unchecked sections are recorded too, so that the referee compares
                // where the sections end.
                page_.shown.push_back("heading " + std::to_string(node.line) +
                                      (checked_ ? " checked" : ""));
                sections_ += checked_ ? 1 : 0;
                // Ends the wait for output, so that a code block in one section is not taken for
                // what a block in another prints.
                Owner(nullptr);
            }
            // Before the test of checked_: the setup comes from the first C++ block of the page,
            // in whatever section it is.
            FindSetup(node);
            if (checked_)
                Walk(node);
        }
        Owner(nullptr);
        if (sections_ != 2)
            page_.errors.push_back("README.md: no sections headed \"" +
                                   std::string(kSections[0]) + "\" and \"" +
                                   kSections[1] + "\", each once, at level 1 or 2");
        if (page_.setup.empty())
            page_.errors.push_back("README.md: no C++ block whose lines before its first "
                                   "`target.` line set up `target` and `source`");
    }

  private:
    Page& page_;
    bool checked_ = false;
    int sections_ = 0;
    Block* owner_ = nullptr; // the C++ block whose output comes next
    bool has_output_ = false;
    // What a code block is read against: it may name the block's standard or an output's library.
    // Cleared after each code block, so that it counts for the next one alone.
    std::string last_paragraph_;

    // The page's first C++ block: its lines before the first `target.` line
    // set up every rule.
    void
    FindSetup(const Node& node) // NOLINT(misc-no-recursion): as deep as the page nests
    {
        if (page_.setup_line != 0 || node.kind == Kind::Quote)
            return;
        bool opted_out = false;
        if (node.kind == Kind::Code && Cpp(node, &opted_out)) {
            // Set before the lines are read, so the search ends with this block even if it turns
            // out to have no `target.` line.
            page_.setup_line = node.line + 1;
            std::istringstream lines(node.text);
            for (std::string line; std::getline(lines, line);) {
                if (Trim(line).compare(0, 7, "target.") == 0)
                    return;
                page_.setup += line + "\n";
            }
            page_.setup.clear(); // no use of `target`: no setup
        }
        for (const auto& child : node.children)
            FindSetup(*child);
    }

    // Makes `block` the one whose output is awaited. The one before it is marked as in error if no
    // output came, so a call with nullptr is needed at the end of a section and of the page to
    // judge the last one.
    void Owner(Block* block)
    {
        if (owner_ != nullptr && !has_output_)
            owner_->error = "a C++ block with no code block after it of what it prints";
        owner_ = block;
        has_output_ = false;
    }

    void Walk(const Node& node) // NOLINT(misc-no-recursion): as deep as the page nests
    {
        switch (node.kind) {
        case Kind::Quote: // quoted, so never a rule or a block to run
            return;
        case Kind::Item: {
            page_.shown.push_back("item " + std::to_string(node.line));
            std::string text;
            // Takes the item's own paragraphs, in one string. Lists and code within the item are
            // left to the walk over the children below, where a nested item is a rule of its own.
            for (const auto& child : node.children) {
                if (child->kind == Kind::Paragraph)
                    text += (text.empty() ? "" : " ") + Joined(child->text);
            }
            page_.rules.push_back(ReadRule(node.line, text, page_.claims));
            break;
        }
        case Kind::Paragraph:
            last_paragraph_ = Joined(node.text);
            return;
        case Kind::Code:
            page_.shown.push_back("code " + std::to_string(node.line));
            Code(node);
            return;
        default:
            break;
        }
        for (const auto& child : node.children)
            Walk(*child);
    }

    void Code(const Node& node)
    {
        bool opted_out = false;
        // A fenced block's code starts on the line after the fence, an indented one's on the
        // block's own line.
        const int first = node.line + (node.fenced ? 1 : 0);
        if (Cpp(node, &opted_out) && opted_out) {
            ++page_.opted_out;
            Owner(nullptr);
        } else if (Cpp(node, &opted_out)) {
            Block block;
            block.line = first;
            block.code = node.text;
            static const std::regex mark("\\(C\\+\\+(11|14|17|20|23)\\)");
            std::smatch m;
            if (std::regex_search(last_paragraph_, m, mark))
                block.standard = std::stoi(m.str(1));
            block.program = node.text.find("int main(") != std::string::npos;
            page_.blocks.push_back(block);
            // Points into the deque, so this has to come after push_back(). It also ends the wait
            // of the block before.
            Owner(&page_.blocks.back());
        } else if (owner_ != nullptr && !has_output_) {
            owner_->outputs.push_back(Output{kNone, {}, node.text});
            has_output_ = true;
        } else if (owner_ != nullptr && Alternative(node)) {
        } else {
            ++page_.prose;
        }
        last_paragraph_.clear();
    }

    // A further output, after a paragraph that starts with a library and its versions.
    bool Alternative(const Node& node)
    {
        // Filled in apart from owner_, so that when this returns false nothing of the block has
        // changed and the code block counts as prose.
        Output output{kNone, {}, node.text};
        std::size_t at = 0;
        std::string words;
        if (Word(last_paragraph_, at, "libstdc++ "))
            output.library = kLibstdcxx;
        else if (Word(last_paragraph_, at, "libc++ "))
            output.library = kLibcxx;
        if (output.library == kNone ||
            !Versions(last_paragraph_, at, output.versions, words))
            return false;
        if (owner_->outputs.size() == 7) // readme-rules.cpp's Block holds 7, and an end
            owner_->error = "the check knows at most 7 outputs a block";
        owner_->outputs.push_back(output);
        return true;
    }
};

std::string ReadFile(const std::string& path, bool* ok = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tells a missing file from an empty one, both of which read as "". Copying no characters sets
    // the failure on `text`, not on `in`, so an empty file is still ok. Callers that pass no `ok`
    // take a missing file as empty.
    if (ok != nullptr)
        *ok = static_cast<bool>(in);
    return text.str();
}

Page ReadPage(const std::string& text)
{
    Page page;
    // The tree lives until this returns. The Page holds copies of its text and no pointer into it.
    const std::unique_ptr<Node> document = Parser(text).Take();
    Reader(page).Read(*document);
    return page;
}

// ---------------------------------------------------------------------------
// read: the rules and blocks as units, the claims' builds (claims.cpp), and the
// calls said not to compile (refusals.cpp).

std::string Quote(const std::string& text) // as a C++ literal; "?" too (trigraphs)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\' || c == '?')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// In rising order, as the set has it; "" for an empty set, which stands for all.
std::string Versions(const std::set<int>& versions)
{
    std::string text;
    for (const int v : versions)
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

std::string Cplusplus(int standard)
{
    // 98 is "0", so that its condition holds for any build. The value for 23 lies between C++20's
    // and the final C++23's, so that a compiler's early C++23 mode counts as 23.
    const std::map<int, const char*> values{{98, "0"},       {11, "201103L"},
                                            {14, "201402L"}, {17, "201703L"},
                                            {20, "202002L"}, {23, "202100L"}};
    return values.at(standard);
}

// Written only if changed, so that what builds from it builds again only then.
bool Write(const std::string& path, const std::string& text)
{
    bool ok = false;
    // `ok` matters when `text` is empty: a file that is not there reads as "" too, and must still
    // be written.
    if (ReadFile(path, &ok) == text && ok)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed here so that a full disk shows in the result; in the destructor the failure would be
    // lost.
    return static_cast<bool>(out.flush());
}

// The names of the Library values as the generated C++ spells them, in the order of the enum.
const char* const kLibraries[] = {"kNone", "kLibstdcxx", "kLibcxx"};

// The preprocessor's condition for a build under one of `standards`.
std::string UnderStandards(const std::set<int>& standards)
{
    std::string condition;
    for (const int s : standards) {
        // The standard after s bounds it from above: 11 becomes "RULES_CPLUSPLUS >= 201103L &&
        // RULES_CPLUSPLUS < 201402L". The last one has no upper bound. Each s comes from
        // kStandards by way of Standards(), so it is found.
        const int* next = std::find(std::begin(kStandards), std::end(kStandards), s) + 1;
        std::string one = "RULES_CPLUSPLUS >= " + Cplusplus(s);
        if (next != std::end(kStandards))
            one += " && RULES_CPLUSPLUS < " + Cplusplus(*next);
        condition += (condition.empty() ? "(" : " || (") + one + ")";
    }
    return condition.empty() ? "1" : condition;
}

// The libraries a rule says its call does not compile with, as a condition
// of the preprocessor on RULES_LIBSTDCXX and RULES_LIBCXX (each the version,
// or 0) and the standard: "0" for none.
std::string Refused(const Rule& rule)
{
    std::string condition;
    for (const Expect& e : rule.expects) {
        if (e.compiles)
            continue;
        std::string library =
            e.library == kLibstdcxx ? "RULES_LIBSTDCXX" : "RULES_LIBCXX";
        std::string versions;
        for (const int v : e.versions)
            versions +=
                (versions.empty() ? "" : " || ") + library + " == " + std::to_string(v);
        // Terms are joined with ||, and && within them binds tighter, so they need no parentheses
        // of their own. "does not compile on libc++ 13, 14" becomes "(RULES_LIBCXX == 13 ||
        // RULES_LIBCXX == 14) && (1)".
        condition += (condition.empty() ? "" : " || ") +
                     (e.library == kNone   ? std::string("1")
                      : e.versions.empty() ? library + " != 0"
                                           : "(" + versions + ")") +
                     " && (" + UnderStandards(e.standards) + ")";
    }
    return condition.empty() ? "0" : condition;
}

// A unit: a rule or a block as C++ that readme-rules.cpp runs, named for
// what it holds, never for its line, so that an edit elsewhere builds it
// no more. Its lines are "ID":1 on, and those of the setup "setup":1 on.
struct Unit {
    std::string id, source;
};

Unit MakeUnit(const std::string& body)
{
    // Hashed with "@ID@" still in place, since the id cannot be part of the text it is made from;
    // the placeholders are filled in afterwards.
    const std::string id = "u" + Hash(body).substr(0, 12);
    std::string source = body;
    for (std::size_t at = source.find("@ID@"); at != std::string::npos;
         at = source.find("@ID@", at))
        source.replace(at, 4, id);
    return Unit{id, source};
}

// The rules and blocks as units for readme-rules.cpp, the claims' calls, and
// the calls that some library is said not to compile, each alone.
void Sources(const Page& page, std::vector<Unit>& units, std::string& claims_source,
             std::string& refusals_source)
{
    std::ostringstream refusals, refusals_list;
    std::set<std::string> refused_ids;
    // The casts count as uses, so that a call that leaves one of the two alone brings no warning
    // about an unused variable.
    const std::string setup = page.setup + "    (void)target;\n    (void)source;\n";
    const std::string head =
        "// Written by readme-check from README.md: edit that.\n"
        "#include \"readme-rules.h\"\n"
        "// The README's calls may warn, as some of its rules say they do.\n"
        "#if defined(__GNUC__)\n"
        "#pragma GCC diagnostic ignored \"-Wconversion\"\n"
        "#pragma GCC diagnostic ignored \"-Wsign-conversion\"\n"
        "#pragma GCC diagnostic ignored \"-Wshadow\"\n#endif\n"
        "namespace {\nnamespace @ID@ {\n";
    const std::string tail = "} // namespace @ID@\n} // namespace\n";
    // Units come out in the order rules, blocks, setup, with unreadable ones left out. Read() and
    // Check() walk the page the same way and match by position, so this order must not change in
    // one place alone.
    for (const Rule& rule : page.rules) {
        if (!rule.error.empty())
            continue;
        std::ostringstream code, row;
        const std::string refused = Refused(rule);
        // Under an older standard the function stays but its body is empty, so the unit still
        // compiles and registers itself.
        const std::string guard =
            "#if RULES_CPLUSPLUS >= " + Cplusplus(rule.standard) + "\n";
        code << "void Call(std::string& target, const std::string& source)\n{\n"
             << "    (void)target;\n    (void)source;\n"
             << guard << "#if !(" << refused << ")\n#line 1 \"@ID@\"\n    " << rule.call
             << ";\n#endif\n#endif\n}\n";
        if (refused != "0") {
            const std::string id = rule.RefusalId();
            // Two rules may have the same call; a second function of that name would not compile.
            if (refused_ids.insert(id).second) {
                refusals_list << "// refused " << id << " " << rule.standard << "\n";
                refusals << "#if __cplusplus >= " << Cplusplus(rule.standard) << "\nvoid "
                         << id << "();\nvoid " << id << "()\n{\n"
                         << setup << "#line 1 \"" << id << "\"\n    " << rule.call
                         << ";\n}\n#endif\n";
            }
        }
        row << "const Row kRow = {" << Cplusplus(rule.standard) << ", &Call, "
            << rule.expects.size() << ", {";
        for (std::size_t i = 0; i < rule.expects.size(); ++i) {
            const Expect& e = rule.expects[i];
            // The expected value is itself C++ from the page, worked out in a function of its own
            // at run time. Where the rule says the call does not compile, the value is empty and
            // this reads "return std::string();".
            const std::string function = "Result" + std::to_string(i);
            code << "std::string " << function << "()\n{\n" << guard;
            if (e.returns)
                code << "#line 1 \"@ID@\"\n    return std::string(" << e.value << ");\n";
            code << "#endif\n    return std::string();\n}\n";
            // The order of the tests matters: a refused result also has `returns` set, so kRefused
            // comes first.
            row << "{" << kLibraries[e.library] << ", " << Quote(Versions(e.versions))
                << ", " << Quote(Versions(e.standards)) << ", "
                << (!e.compiles                      ? "kRefused"
                    : e.returns                      ? "kReturns"
                    : e.value == "std::out_of_range" ? "kOutOfRange"
                                                     : "kLengthError")
                << ", &" << function << "}, ";
        }
        row << "}};\nUnit kUnit = {\"@ID@\", &kRow, 0, 0};\n";
        // Setting up this constant calls Register(), so a unit needs no mention in the runner: it
        // is enough that its object is linked.
        code << row.str() << "const bool kRegistered = Register(kUnit);\n" << tail;
        units.push_back(MakeUnit(head + code.str()));
    }
    for (const Block& block : page.blocks) {
        if (!block.error.empty())
            continue;
        std::ostringstream code;
        code << "#if RULES_CPLUSPLUS >= " << Cplusplus(block.standard) << "\n";
        // A block with its own main() is built with that name changed to Main, which Run() calls,
        // as the runner's program can have just one main. The name is put back after the block.
        if (block.program)
            code << "#define main Main\n#line 1 \"@ID@\"\n"
                 << block.code << "#undef main\n#else\nint Main() { return 0; }\n#endif\n"
                 << "void Run() { Main(); }\n";
        else
            code << "void Run()\n{\n#line 1 \"@ID@\"\n"
                 << block.code << "}\n#else\nvoid Run() {}\n#endif\n";
        code << "const Block kBlock = {" << Cplusplus(block.standard) << ", &Run, {";
        for (const Output& o : block.outputs)
            code << "{" << kLibraries[o.library] << ", " << Quote(Versions(o.versions))
                 << ", " << Quote(o.text) << "}, ";
        // An entry with null texts marks the end of the outputs.
        code << "{kNone, 0, 0}}};\nUnit kUnit = {\"@ID@\", 0, &kBlock, 0};\n";
        code << "const bool kRegistered = Register(kUnit);\n" << tail;
        units.push_back(MakeUnit(head + code.str()));
    }
    // A call's target and source, as the page's first C++ block makes them:
    // a unit of its own, the last, in every program.
    units.push_back(MakeUnit(
        head.substr(0, head.find("namespace {")) +
        "void RulesFresh(std::string& fresh_target, std::string& fresh_source)\n{\n"
        "#line 1 \"setup\"\n" +
        setup + "    fresh_target = target;\n    fresh_source = source;\n}\n"));
    // Each claim's call alone in a function, one group of them for each set
    // of flags, a #line naming the claim; a line "// claims FLAGS\tID..." a group.
    std::map<std::string, std::map<std::string, const Claim*>> groups;
    for (const Claim& claim : page.claims)
        groups[claim.flags][claim.Id()] = &claim;
    std::ostringstream claims, list;
    // The number of a group. Claims() counts the "// claims" lines from 0 as it reads them, so the
    // lines and the #if blocks must be written in the same order, here the map's.
    int g = 0;
    for (const auto& group : groups) {
        list << "// claims " << group.first << "\t";
        claims << "#if CLAIM_GROUP == " << g++ << "\n";
        for (const auto& claim : group.second) {
            list << claim.first << " ";
            // The declaration ahead of the definition keeps a warning about undeclared functions
            // from being taken for one about the call.
            claims << "void " << claim.first << "();\nvoid " << claim.first << "()\n{\n"
                   << setup << "#line 1 \"" << claim.first << "\"\n    "
                   << claim.second->call << ";\n}\n";
        }
        claims << "#endif\n";
        list << "\n";
    }
    // With no refusals the file is empty, and Refusals() then finds no list at its top and starts
    // no compiler.
    refusals_source = refusals.str().empty() ? ""
                                             : refusals_list.str() +
                                                   "#include <string>\n#if __cplusplus "
                                                   ">= 201703L\n#include <string_view>\n"
                                                   "#endif\n" +
                                                   refusals.str();
    claims_source =
        list.str() +
        "#include <string>\n#if __cplusplus >= 201703L\n#include <string_view>\n"
        "#endif\n" +
        claims.str();
}

int Read(const std::string& what, const std::string& readme, const std::string& out)
{
    bool ok = false;
    const std::string text = ReadFile(readme, &ok);
    if (!ok) {
        std::fprintf(stderr, "readme-check: cannot read %s\n", readme.c_str());
        return 1;
    }
    const Page page = ReadPage(text);
    std::vector<Unit> units;
    std::string claims_source, refusals_source;
    Sources(page, units, claims_source, refusals_source);
    // Each file alone, and only when it changes, so that a new rule builds no claim
    // again. The units go in OUT's folder's units/, listed in OUT with the
    // lines they stand for; a unit no longer listed goes.
    bool written = true;
    if (what == "units") {
        // With no '/' in the path, rfind() + 1 wraps to 0 and the folder is "units/" in the
        // working directory.
        const std::string dir = out.substr(0, out.rfind('/') + 1) + "units/";
        // The result is not looked at: the folder is there already after the first build, and if
        // it could not be made, Write() fails below.
        mkdir(dir.c_str(), 0777);
        std::ostringstream list;
        // The one line of three fields, by which Build() knows the setup: "setup LINE ID". The
        // rest are "ID LINE".
        list << "setup " << page.setup_line << " " << units.back().id << "\n";
        std::set<std::string> names;
        // Moves on for readable rules and blocks alone, in step with the units Sources() made.
        std::size_t n = 0;
        for (const Rule& rule : page.rules) {
            if (rule.error.empty())
                list << units[n++].id << " " << rule.line << "\n";
        }
        for (const Block& block : page.blocks) {
            if (block.error.empty())
                list << units[n++].id << " " << block.line << "\n";
        }
        for (const Unit& unit : units) {
            written = Write(dir + unit.id + ".cpp", unit.source) && written;
            names.insert(unit.id + ".cpp");
        }
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* entry = readdir(d)) {
                const std::string name = entry->d_name;
                // Leaves alone what does not start with 'u', "." and ".." included.
                if (name[0] == 'u' && names.count(name) == 0)
                    std::remove((dir + name).c_str());
            }
            closedir(d);
        }
        // Written after the units it lists.
        written = Write(out, list.str()) && written;
    } else {
        written = Write(out, what == "claims" ? claims_source : refusals_source);
    }
    if (!written)
        std::fprintf(stderr, "readme-check: cannot write %s\n", out.c_str());
    return written ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Running a program: its output, how it ended, bounded in time and bytes.

struct Ran {
    // If `started` is false, the other flags and the code mean nothing, and `err` says why where
    // the spawn itself failed. `code` is a signal's number if `signaled` is set, otherwise the
    // exit status.
    bool started = false, signaled = false, timed_out = false, too_much = false;
    int code = 0;
    std::string out, err;
};

// argv with stdin from /dev/null; killed (its process group) after `quiet`
// seconds with nothing new on stdout, or past `limit` bytes.
Ran Spawn(const Strings& argv, int quiet, std::size_t limit)
{
    Ran ran;
    int out[2];
    int err[2];
    // Several threads spawn at once. Without O_CLOEXEC a child of another thread could inherit the
    // write end and hold it open, and the end of this program's output would not be seen until
    // that one ended too. The copies that dup2 makes in the child stay open on exec.
    if (pipe2(out, O_CLOEXEC) != 0)
        return ran;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return ran;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child the leader of a new process group with its own pid as number, so
    // that kill(-pid) below also reaches what the child has started, such as a compiler's passes.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error's number rather than setting errno.
    const int failed = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must close its write ends, or read() would not report the end of the output while
    // they are open.
    close(out[1]);
    close(err[1]);
    if (failed != 0) {
        ran.err = std::strerror(failed);
        close(out[0]);
        close(err[0]);
        return ran;
    }
    ran.started = true;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(quiet);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - Clock::now());
        // Tested between reads, so the output may pass `limit` by up to a buffer's worth before
        // the program is killed.
        if (left.count() <= 0 || ran.out.size() > limit || ran.err.size() > limit) {
            ran.timed_out = left.count() <= 0;
            ran.too_much = !ran.timed_out;
            kill(-pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // A pipe that has ended is marked -1, which poll() ignores.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? ran.out : ran.err).append(buffer, static_cast<std::size_t>(n));
                // Just stdout puts the deadline off: a program that goes on writing to stderr
                // alone is still killed.
                if (i == 0)
                    deadline = Clock::now() + std::chrono::seconds(quiet);
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Closes what is left open after a kill or a failed poll().
    for (auto& fd : fds) {
        if (fd.fd >= 0)
            close(fd.fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ran.signaled = WIFSIGNALED(status);
    ran.code = ran.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
    return ran;
}

// The compiler's dependency file (-MF FILE -MT TARGET among `args`), written
// empty if no compile wrote it, as when there was nothing to build.
void Depfile(const Strings& args)
{
    const auto mf = std::find(args.begin(), args.end(), "-MF");
    const auto mt = std::find(args.begin(), args.end(), "-MT");
    if (mf == args.end() || mf + 1 == args.end() || mt == args.end() ||
        mt + 1 == args.end())
        return;
    // A build tool that was told to expect this file finds one, with the target and no
    // dependencies.
    if (!std::ifstream(*(mf + 1)))
        std::ofstream(*(mf + 1)) << *(mt + 1) << ":\n";
}

// ---------------------------------------------------------------------------
// claims: each claim of each group built by one compiler; a record a claim.

int Claims(const Strings& args)
{
    // SOURCE OUT COMPILER VERSION -- CXX ARG...
    const std::string& source = args[0];
    const std::string& out = args[1];
    const std::string compiler = args[2] + "\t" + args[3];
    // args[4] is the "--"; main() has checked that it is there and that at least a compiler
    // follows.
    const Strings cxx(args.begin() + 5, args.end());
    std::istringstream lines_in(ReadFile(source));
    std::ostringstream records;
    int g = 0;
    for (std::string group;
         std::getline(lines_in, group) && group.compare(0, 10, "// claims ") == 0; ++g) {
        group.erase(0, 10);
        const std::string flags = group.substr(0, group.find('\t'));
        Strings argv = cxx;
        std::istringstream words(flags);
        // After the compiler's own arguments, so that the claim's flags have the last word.
        for (std::string flag; words >> flag;)
            argv.push_back(flag);
        // The claims are about warnings, so no code needs to be made; with "-x c++" the language
        // does not depend on the file's name.
        for (const char* a : {"-fsyntax-only", "-x", "c++"})
            argv.push_back(a);
        argv.push_back("-DCLAIM_GROUP=" + std::to_string(g));
        argv.push_back(source);
        const Ran ran = Spawn(argv, 120, 1 << 20);
        // Each id of the group: what the compiler said at its line, or
        // what it said elsewhere (a flag it does not know, say).
        std::map<std::string, std::string> says;
        std::string elsewhere;
        std::istringstream lines(ran.err + ran.out);
        static const std::regex diagnostic(
            "^(c[0-9a-f]{12}):1:[0-9]+: (warning|error): (.*)$");
        static const std::regex other("(warning|error): ");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, diagnostic)) {
                std::string& said = says[m.str(1)];
                // An error takes the place of a warning noted before for the same call: a call
                // that does not build tells nothing about warnings.
                if (said.empty() || m.str(2) == "error")
                    said = m.str(2) == "error" ? "does not build: " + m.str(3) : "warns";
            } else if (elsewhere.empty() && std::regex_search(line, m, other)) {
                elsewhere = line.substr(static_cast<std::size_t>(m.position(0)));
            }
        }
        if (!ran.started || ran.timed_out)
            elsewhere =
                args[2] + " did not run: " + (ran.started ? "no end in 120 s" : ran.err);
        else if (elsewhere.empty() && ran.code != 0 && says.empty())
            elsewhere = args[2] + " failed with exit status " + std::to_string(ran.code);
        std::istringstream ids(group.substr(group.find('\t') + 1));
        for (std::string id; ids >> id;) {
            // Silence counts as "no warning", which is right just because the compiler is known to
            // have run; the cases above where it did not set `elsewhere`.
            std::string said = says.count(id) != 0 ? says[id] : "no warning";
            // Anything said outside the calls, an unknown flag for one, puts the whole group's
            // answers in doubt, so it replaces each of them. Check() matches the text against
            // "warns" and "no warning", so such a claim does not hold.
            if (!elsewhere.empty())
                said = "it said, not of the call: " + elsewhere;
            // The records are split at tabs and must have five fields.
            std::replace(said.begin(), said.end(), '\t', ' ');
            records << id << "\t" << flags << "\t" << compiler << "\t"
                    << said.substr(0, 200) << "\n";
        }
    }
    Depfile(cxx);
    // Written with 0 as the result even if claims turn out wrong: judging them against the page is
    // left to "check".
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << records.str();
    return file.flush() ? 0 : 1;
}

// The standard of a -std= flag among `args`: 98, 11 ... 23, or 0.
int StandardOf(const Strings& args)
{
    const std::map<std::string, int> standards{{"98", 98}, {"11", 11}, {"14", 14},
                                               {"17", 17}, {"20", 20}, {"2a", 20},
                                               {"23", 23}, {"2b", 23}};
    for (const std::string& a : args) {
        // The eight characters are "-std=c++". 2a and 2b are the names compilers used for 20 and
        // 23 before those were final.
        const auto found = a.compare(0, 8, "-std=c++") == 0 ? standards.find(a.substr(8))
                                                            : standards.end();
        if (found != standards.end())
            return found->second;
    }
    return 0;
}

// refusals: each call that some library is said not to compile, built with
// one library under one standard; a record a call: whether its first error
// is at its own line.
int Refusals(const Strings& args)
{
    // SOURCE OUT LIBRARY VERSION -- CXX ARG...
    const std::string& source = args[0];
    const std::string where = args[2] + "\t" + args[3];
    const Strings cxx(args.begin() + 5, args.end());
    const int standard = StandardOf(cxx);
    std::istringstream lines_in(ReadFile(source));
    std::vector<std::pair<std::string, int>> calls; // id, the standard it holds from
    for (std::string line;
         std::getline(lines_in, line) && line.compare(0, 11, "// refused ") == 0;) {
        // "// refused " is 11 characters long; the id and the standard follow, with a space
        // between.
        const std::size_t space = line.find(' ', 11);
        calls.emplace_back(line.substr(11, space - 11), Number(line.c_str() + space + 1));
    }
    std::map<std::string, std::string> errors; // by call: the first
    std::string elsewhere;
    if (!calls.empty()) {
        Strings argv = cxx;
        for (const char* a : {"-fsyntax-only", "-x", "c++"})
            argv.push_back(a);
        argv.push_back(source);
        const Ran ran = Spawn(argv, 120, 1 << 20);
        // An error is of a call if the lines about it name the call (its #line):
        // its own, GCC's "required from here" before it or Clang's notes after.
        Strings said;
        std::istringstream out(ran.err + ran.out);
        for (std::string line; std::getline(out, line);)
            said.push_back(line);
        std::vector<std::size_t> at; // the lines that report an error
        for (std::size_t i = 0; i < said.size(); ++i) {
            if (said[i].find("error: ") != std::string::npos)
                at.push_back(i);
        }
        static const std::regex mention("(r[0-9a-f]{12}):1:");
        for (std::size_t k = 0; k < at.size(); ++k) {
            const std::size_t from = k == 0 ? 0 : at[k - 1] + 1;
            const std::size_t to = k + 1 == at.size() ? said.size() : at[k + 1];
            bool of_a_call = false;
            for (std::size_t i = from; i < to; ++i) {
                for (std::sregex_iterator m(said[i].begin(), said[i].end(), mention), end;
                     m != end; ++m) {
                    const std::string line = m->str(1);
                    const bool refused =
                        std::any_of(calls.begin(), calls.end(),
                                    [&](const auto& c) { return c.first == line; });
                    // emplace() keeps what is there, so each call has its first error.
                    if (refused)
                        errors.emplace(line, said[at[k]]);
                    of_a_call = of_a_call || refused;
                }
            }
            // An error that names no call comes from the setup, the headers or the flags. It would
            // make calls look refused that were never judged, so it spoils the whole step.
            if (!of_a_call && elsewhere.empty())
                elsewhere = said[at[k]].substr(said[at[k]].find("error: "));
        }
        if (!ran.started || ran.timed_out)
            elsewhere = args[2] + "'s compiler did not run";
    }
    if (!elsewhere.empty()) { // no record, so that the next build tries again
        std::fprintf(stderr,
                     "readme-check refusals: %s %s, not of a call the README says it "
                     "does not compile:\n  %s\n",
                     args[2].c_str(), args[3].c_str(), elsewhere.c_str());
        std::remove(args[1].c_str());
        return 1;
    }
    std::ostringstream records;
    for (const auto& call : calls) {
        // Under a standard older than the call's, its function was left out by the #if, so silence
        // says nothing about it.
        const char* says =
            Year(standard) < Year(call.second) // holds from a later one
                ? "skip"
                : errors.count(call.first) != 0 ? "does not compile" : "compiles";
        records << call.first << "\t" << where << "\tC++" << standard << "\t" << says
                << "\n";
    }
    std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
    file << records.str();
    return file.flush() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// build: each library's program of the rules, under each standard, linked
// from its runner and the page's units. A unit is built once for a library
// and standard: those missing, one source for them all, so that a new rule
// builds one call, and the first build one file, for each.

// The cores this process may run on, as nproc counts them (taskset, a
// container's cpuset), which std::thread::hardware_concurrency() does not.
unsigned Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Falls back to the library's count, which may be 0 if it is not known; at least one worker is
    // needed.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1U, std::thread::hardware_concurrency());
}

// A file's modification time in nanoseconds, or -1 if it is not there.
long long Modified(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return -1;
    // In nanoseconds, so that files written within the same second can still be told apart. The -1
    // for a file that is not there is older than any real time: a missing object counts as out of
    // date, and a missing input holds nothing back.
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
           info.st_mtim.tv_nsec;
}

// One library under one standard. `compiler`, `compile` and `link` are argument lists from the
// configuration; `jobs` are places in the vector of compiles, not pointers, as that vector still
// grows. `objects` starts with the runner's and is what gets linked.
struct Program {
    std::string dir, label, output, pch;
    Strings compiler, compile, link;
    Strings objects;
    std::vector<std::size_t> jobs; // its compiles
    bool relink = false;
};

// A compile's argv ends in SOURCE, "-o", OBJECT, and a link's in "-o", OUTPUT. Build() finds the
// source and the object again by those places.
struct Job {
    Strings argv;
    std::size_t program;
    Ran ran;
};

// Runs the jobs on `cores` threads at once.
void RunJobs(std::vector<Job>& jobs, unsigned cores)
{
    // Each worker draws the next index, so a job is run by one thread, which writes that job's
    // `ran` and no other's; no lock is needed. The vector must not grow until the workers have
    // been joined.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::min<std::size_t>(cores, jobs.size()); ++w) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++)
                jobs[i].ran = Spawn(jobs[i].argv, 600, 1 << 20);
        });
    }
    for (auto& worker : workers)
        worker.join();
}

// What a compiler said, its units' lines as the README's.
std::string Remapped(const std::string& said, const std::map<std::string, int>& lines)
{
    static const std::regex place("\\b(u[0-9a-f]{12}|setup):([0-9]+)");
    std::string out;
    std::size_t at = 0, shown = 0;
    for (std::sregex_iterator m(said.begin(), said.end(), place), end; m != end; ++m) {
        out += said.substr(at, static_cast<std::size_t>(m->position(0)) - at);
        const auto line = lines.find(m->str(1));
        out += line == lines.end() ? m->str(0)
                                   : Where(line->second + std::stoi(m->str(2)) - 1);
        at = static_cast<std::size_t>(m->position(0) + m->length(0));
    }
    out += said.substr(at);
    std::istringstream in(out);
    std::string kept;
    // 40 lines at most, as one template error can run to hundreds.
    for (std::string line; std::getline(in, line) && shown < 40; ++shown)
        kept += "  " + line + "\n";
    return kept;
}

int Build(const std::string& list_file, const std::string& programs_file,
          const std::string& stamp)
{
    bool ok = false;
    std::istringstream list(ReadFile(list_file, &ok));
    std::vector<std::string> ids; // in the page's order, then the setup's
    std::map<std::string, int> lines;
    for (std::string text; ok && std::getline(list, text);) {
        std::istringstream fields(text);
        std::string id, line, setup;
        fields >> id >> line >> setup;
        // The setup's id is put at the end and the others in front of it, in their order, so that
        // ids.back() is the setup's; the failures below are tested against it.
        if (!setup.empty())
            ids.push_back(setup);
        else
            ids.insert(ids.end() - (ids.empty() ? 0 : 1), id);
        // For the setup, `id` is the word "setup", the name its #line uses. Two equal rules share
        // a unit, and emplace() keeps the line of the first.
        lines.emplace(id, Number(line.c_str()));
    }
    // The units' folder as an absolute path, which the sources that include them name.
    char* folder =
        realpath((list_file.substr(0, list_file.rfind('/') + 1) + ".").c_str(), nullptr);
    const std::string units = std::string(folder != nullptr ? folder : ".") + "/units/";
    std::free(folder);
    std::istringstream config(ReadFile(programs_file, &ok));
    if (!ok) {
        std::fprintf(stderr, "readme-check build: cannot read %s\n",
                     programs_file.c_str());
        return 1;
    }
    std::string runner;
    std::vector<Program> programs;
    // A line is a key and its value. "program" opens a new program, and the lines after it belong
    // to that one; an argument takes a line to itself, so it may hold spaces.
    for (std::string line; std::getline(config, line);) {
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = line.substr(std::min(line.size(), key.size() + 1));
        if (key == "runner")
            runner = value;
        else if (key == "program")
            programs.push_back(Program{value, "", "", "", {}, {}, {}, {}, {}, false});
        else if (programs.empty())
            continue;
        else if (key == "label")
            programs.back().label = value;
        else if (key == "output")
            programs.back().output = value;
        else if (key == "pch")
            programs.back().pch = value;
        else if (key == "compiler" || key == "compile" || key == "link")
            (key == "compiler"  ? programs.back().compiler
             : key == "compile" ? programs.back().compile
                                : programs.back().link)
                .push_back(value);
    }
    // The newer of the runner and its header. An object older than this is built again.
    const long long header =
        std::max(Modified(runner),
                 Modified(runner.substr(0, runner.rfind('/') + 1) + "readme-rules.h"));
    // The folders of programs no longer configured (another compiler, other
    // flags) go, file by file: they hold no folder.
    const std::string root = programs_file.substr(0, programs_file.rfind('/') + 1);
    if (DIR* d = opendir(root.c_str())) {
        static const std::regex program_folder("[0-9a-f]{12}");
        while (const dirent* entry = readdir(d)) {
            const std::string dir = root + entry->d_name;
            if (!std::regex_match(std::string(entry->d_name), program_folder) ||
                std::any_of(programs.begin(), programs.end(),
                            [&](const Program& p) { return p.dir == dir; }))
                continue;
            if (DIR* old = opendir(dir.c_str())) {
                while (const dirent* file = readdir(old)) {
                    // Skips "." and "..".
                    if (file->d_name[0] != '.')
                        std::remove((dir + "/" + file->d_name).c_str());
                }
                closedir(old);
            }
            // Removes the folder if it is empty by now, and otherwise does nothing.
            rmdir(dir.c_str());
        }
        closedir(d);
    }
    std::vector<Job> jobs;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        Program& program = programs[p];
        const std::string& dir = program.dir;
        mkdir(dir.c_str(), 0777);
        // Another compiler or flags: nothing built before is used.
        std::string command;
        // An argument a line and an empty line after each part, so that moving an argument from
        // one part to the next also counts as a change.
        for (const Strings* part : {&program.compiler, &program.compile, &program.link}) {
            for (const std::string& a : *part)
                command += a + "\n";
            command += "\n";
        }
        // False at the first build and after a change of command. The objects' times are then
        // taken as -1, which puts them all out of date.
        const bool same = ReadFile(dir + "/command.txt") == command;
        const long long pch = Modified(program.pch);
        // The sources built before: the runner, and sources of units ("p" +
        // a hash), which each name theirs with an #include a line.
        std::set<std::string> covered;
        DIR* d = opendir(dir.c_str());
        for (const dirent* entry = d != nullptr ? readdir(d) : nullptr; entry != nullptr;
             entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name.size() < 4 || name[0] != 'p' ||
                name.substr(name.size() - 4) != ".cpp")
                continue;
            std::string source = dir;
            source.append("/").append(name);
            const std::string object = source.substr(0, source.size() - 4) + ".o";
            const long long built = same ? Modified(object) : -1;
            // An object can be used if it is no older than the precompiled header, the runner and
            // its header, and each unit it includes.
            bool valid = built >= pch && built >= header, needed = false;
            std::istringstream includes(ReadFile(source));
            Strings held;
            for (std::string include; std::getline(includes, include);) {
                // The file name in the #include: 'u' and 12 digits make 13 characters.
                const std::string id = include.substr(include.rfind('/') + 1, 13);
                held.push_back(id);
                valid = valid && built >= Modified(units + id + ".cpp");
                // One unit still wanted is enough to keep the object. It may then also hold units
                // the page has dropped; a run is told the ids of the items it is to do, so they
                // are not asked for.
                needed = needed || std::find(ids.begin(), ids.end(), id) != ids.end();
            }
            if (valid && needed) {
                covered.insert(held.begin(), held.end());
                program.objects.push_back(object);
            } else {
                // The source goes with its object, or it would be read again next time as if it
                // stood for something built.
                std::remove(source.c_str());
                std::remove(object.c_str());
            }
        }
        if (d != nullptr)
            closedir(d);
        const Strings base = [&] {
            Strings argv = program.compiler;
            argv.insert(argv.end(), program.compile.begin(), program.compile.end());
            argv.push_back("-c");
            return argv;
        }();
        const auto compile = [&](const std::string& source, const std::string& object) {
            Strings argv = base;
            // The source, "-o" and the object come last and in this order; the retry below
            // replaces the first and the last of them by position.
            argv.insert(argv.end(), {source, "-o", object});
            // The index the job is about to get.
            program.jobs.push_back(jobs.size());
            jobs.push_back(Job{argv, p, Ran{}});
        };
        const std::string runner_object = dir + "/runner.o";
        const long long runner_built = same ? Modified(runner_object) : -1;
        if (runner_built < pch || runner_built < header)
            compile(runner, runner_object);
        std::string missing;
        for (const std::string& id : ids) {
            // insert() is true just for ids that no kept object covers, and once for an id that
            // stands twice on the page.
            if (covered.insert(id).second)
                missing.append("#include \"").append(units).append(id).append(".cpp\"\n");
        }
        if (!missing.empty()) {
            const std::string source = dir + "/p" + Hash(missing).substr(0, 12) + ".cpp";
            std::ofstream(source, std::ios::binary | std::ios::trunc) << missing;
            const std::string object = source.substr(0, source.size() - 4) + ".o";
            // Counted in before it is built; taken out again below if it does not build.
            program.objects.push_back(object);
            compile(source, object);
        }
        program.objects.insert(program.objects.begin(), runner_object);
        const long long output = Modified(program.output);
        // A compile to come, a missing program or an object newer than the program each call for a
        // link.
        program.relink = !program.jobs.empty() || output < 0;
        for (const std::string& object : program.objects)
            program.relink = program.relink || Modified(object) > output;
        if (!same)
            std::ofstream(dir + "/command.txt", std::ios::binary | std::ios::trunc)
                << command;
    }
    const char* level = std::getenv("CMAKE_BUILD_PARALLEL_LEVEL");
    const unsigned cores = level != nullptr && Number(level) > 0
                               ? static_cast<unsigned>(Number(level))
                               : Cores();
    RunJobs(jobs, cores);
    // A source of units that does not build is built again a unit a source,
    // so that each unit that does not build is known: it is left out of
    // the program and listed in failed.txt beside it, with its first error.
    const auto built = [](const Job& job) {
        return job.ran.started && !job.ran.signaled && job.ran.code == 0;
    };
    std::vector<Job> alone;
    for (Job& job : jobs) {
        const std::string& object = job.argv.back();
        Program& program = programs[job.program];
        const std::string source = object.substr(0, object.size() - 2) + ".cpp";
        // A runner that does not build cannot be split up; it is reported below, and its program
        // is not linked.
        if (built(job) || object == program.dir + "/runner.o")
            continue;
        program.objects.erase(
            std::find(program.objects.begin(), program.objects.end(), object));
        // Read before the source is removed on the next line.
        std::istringstream includes(ReadFile(source));
        std::remove(source.c_str());
        for (std::string include; std::getline(includes, include);) {
            // Hashed with its '\n', as the text of a source with this one unit would be. A source
            // that held a single unit thus gets its own name back, which is why it is removed
            // first and then written.
            const std::string one =
                program.dir + "/p" + Hash(include + "\n").substr(0, 12);
            std::ofstream(one + ".cpp", std::ios::binary | std::ios::trunc)
                << include << "\n";
            Strings argv = job.argv;
            argv[argv.size() - 3] = one + ".cpp";
            argv.back() = one + ".o";
            alone.push_back(Job{argv, job.program, Ran{}});
        }
    }
    RunJobs(alone, cores);
    std::map<std::size_t, std::string> failures; // by program: "ID\tERROR" lines
    for (const Job& job : alone) {
        Program& program = programs[job.program];
        if (built(job)) {
            program.objects.push_back(job.argv.back());
            continue;
        }
        const std::string source = job.argv[job.argv.size() - 3];
        const std::string text = ReadFile(source);
        // With no source left, the next build finds the unit uncovered and tries it again.
        std::remove(source.c_str());
        static const std::regex error("error: ([^\n]*)");
        std::smatch m;
        const std::string said = job.ran.err + job.ran.out;
        // With no "error: " in it, all that was said stands in, trimmed and later cut.
        std::string first = std::regex_search(said, m, error) ? m.str(1) : Trim(said);
        std::replace(first.begin(), first.end(), '\t', ' ');
        if (text.substr(text.rfind('/') + 1, 13) == ids.back()) // the setup's
            std::printf("README.md: the setup does not build with %s:\n%s",
                        program.label.c_str(), Remapped(said, lines).c_str());
        // The id takes 13 characters and the tab one; RunOne() cuts the line at those places.
        failures[job.program] += text.substr(text.rfind('/') + 1, 13) + "\t" +
                                 Trim(Remapped(first, lines)).substr(0, 200) + "\n";
    }
    int failed = 0;
    std::vector<Job> links;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        Program& program = programs[p];
        // Written when empty too, which clears failures of an earlier build.
        if (!Write(program.dir + "/failed.txt", failures[p]))
            return 1;
        bool runner_built = true;
        for (const std::size_t j : program.jobs) {
            if (built(jobs[j]) || jobs[j].argv.back() != program.dir + "/runner.o")
                continue;
            runner_built = false;
            std::printf("README.md: the rules' runner does not build with %s:\n%s",
                        program.label.c_str(), Remapped(jobs[j].ran.err, lines).c_str());
        }
        if (!runner_built) {
            ++failed;
            continue;
        }
        // Nothing new to link, and the program is there.
        if (!program.relink && failures[p].empty())
            continue;
        Strings argv = program.compiler;
        // The objects come before the link arguments, since a linker takes from a static library
        // what the files before it still need.
        argv.insert(argv.end(), program.objects.begin(), program.objects.end());
        argv.insert(argv.end(), program.link.begin(), program.link.end());
        argv.insert(argv.end(), {"-o", program.output});
        // gold links these in a third of ld's time; where it does not, ld
        // links them from then on (slow-link beside them says so).
        if (Modified(program.dir + "/slow-link") < 0)
            argv.insert(argv.begin() + 1, "-fuse-ld=gold");
        links.push_back(Job{argv, p, Ran{}});
    }
    RunJobs(links, cores);
    std::vector<Job> again;
    for (const Job& link : links) {
        // The flag was put at argv[1], right after the compiler's name, so its absence there means
        // that ld has failed already and a retry would do the same.
        if (built(link) || link.argv[1] != "-fuse-ld=gold")
            continue;
        again.push_back(link);
        again.back().argv.erase(again.back().argv.begin() + 1);
    }
    RunJobs(again, cores);
    for (Job& link : links) {
        for (const Job& retried : again) {
            if (retried.program != link.program)
                continue;
            // Done before `link` is replaced below, while it still has what gold said. If ld fails
            // as well, the cause lies elsewhere and no note is left.
            if (built(retried)) // ld links where gold does not
                std::ofstream(programs[link.program].dir + "/slow-link") << link.ran.err;
            link = retried;
        }
        if (built(link))
            continue;
        ++failed;
        // A program from an earlier build would otherwise stay and be run as if it were this one.
        std::remove(programs[link.program].output.c_str());
        std::printf("README.md: the rules' program does not link with %s:\n%s",
                    programs[link.program].label.c_str(),
                    Remapped(link.ran.err + link.ran.out, lines).c_str());
    }
    // Without the stamp the step counts as not done. A unit that does not build does not lead
    // here: it is in failed.txt, and "check" reports it with its rule.
    if (failed != 0)
        return 1;
    std::ofstream(stamp, std::ios::binary | std::ios::trunc) << "";
    return 0;
}

// ---------------------------------------------------------------------------
// check: every run of every library, then the report.

// Where an item ran: a library and its version as a standard ("libc++", 14,
// "C++23"), or a compiler and its version ("Clang", 14, "").
struct Place {
    std::string name;
    int version;
    std::string standard;
    std::string tool; // "valgrind" or "_GLIBCXX_DEBUG": a run that tells only failures
    bool operator<(const Place& o) const
    {
        return std::tie(name, version, standard, tool) <
               std::tie(o.name, o.version, o.standard, o.tool);
    }
    bool operator==(const Place& o) const
    {
        return name == o.name && version == o.version && standard == o.standard &&
               tool == o.tool;
    }
};

// What one item did in one place. `did` is the text that GroupBy() compares, so results that
// should be reported together must be worded the same.
struct Entry {
    Place where;
    std::string verdict; // ok, fail, info, skip
    std::string did;
};

using Entries = std::vector<Entry>;

// All that the runs and records said. `names` keeps the order of arrival, which the maps do not,
// and the report prints in that order. Entries are kept under "item N", with N counting the
// readable rules and then the blocks, and under "claim N".
struct Report {
    Strings names; // libraries and compilers, first seen first
    std::map<std::string, std::vector<Place>> runs; // by name
    std::map<std::string, Entries> items;           // "rule 3", "block 0", "claim 1"
    Strings errors;

    void Add(const Place& where)
    {
        if (runs.find(where.name) == runs.end())
            names.push_back(where.name);
        auto& places = runs[where.name];
        if (std::find(places.begin(), places.end(), where) == places.end())
            places.push_back(where);
    }
};

// Gives at least one field, if an empty one, so callers may look at f[0] without a test.
Strings Fields(const std::string& line)
{
    Strings fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Bytes as C++ shows them in a literal, at most `most` of them.
std::string Shown(const std::string& text, std::size_t most = 60)
{
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < most; ++i) {
        // As an unsigned value, so that bytes from 0x80 on are compared as large, not as negative.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += c == '"' || c == '\\'   ? std::string("\\") + text[i]
                 : c == '\n'             ? std::string("\\n")
                 : c < 0x20 || c >= 0x7f ? std::string(hex)
                                         : std::string(1, text[i]);
    }
    return shown + (text.size() > most ? "\"... (cut)" : "\"");
}

std::string Signal(int number)
{
    const char* name = strsignal(number);
    return "signal " + std::to_string(number) +
           (name != nullptr ? std::string(", ") + name : "");
}

// One run of one library's program: as often as it takes to get past each
// item that ends it, hangs, or prints too much.
struct Run {
    // Filled from the program's own "run" record; have_where says whether one came. Until then the
    // report has just the program's path to name the run by.
    Place where{"", 0, "", ""};
    bool have_where = false;
    std::map<std::size_t, Entry> done; // by item
    // A fault of the run as a whole, as opposed to an item's, which goes in `done`.
    std::string error;
};

// What valgrind found in what a run printed: the first line of its report, or "".
std::string Finding(const std::string& printed)
{
    static const std::regex report("(^|\n)==[0-9]+== ([^\n]+)");
    std::smatch m;
    return std::regex_search(printed, m, report) ? m.str(2) : "";
}

Run RunOne(const Strings& command, const std::string& tool, const Strings& ids, int quiet,
           std::mutex& mutex, std::set<std::size_t>& hung)
{
    std::random_device random;
    // A random word that starts each of the runner's records. A call may print what it likes:
    // without this word its output cannot pass for a record.
    const std::string nonce =
        Hex((static_cast<unsigned long long>(random()) << 32) ^ random());
    Run run;
    Place& where = run.where;
    bool& have_where = run.have_where;
    std::map<std::size_t, Entry>& done = run.done;
    std::string& run_error = run.error;
    const std::size_t items = ids.size();
    // The units that did not build with this library, from failed.txt beside
    // its program.
    std::map<std::string, std::string> unbuilt;
    // The last argument is the program, whatever tool stands before it.
    const std::string& program = command.back();
    std::istringstream failed(
        ReadFile(program.substr(0, program.rfind('/') + 1) + "failed.txt"));
    for (std::string line; std::getline(failed, line);)
        unbuilt.emplace(line.substr(0, 13),
                        line.substr(std::min(line.size(), std::size_t{14})));
    // Each turn starts the program for the items from `first` on. When an item ends the program,
    // that one is marked as failed and the next turn starts after it, so `first` rises each time
    // and the loop ends.
    for (std::size_t first = 0; first < items;) {
        Strings argv = command;
        argv.push_back(nonce);
        for (std::size_t i = first; i < items; ++i) {
            std::lock_guard<std::mutex> lock(mutex);
            // `hung` is shared by all runs. An item that hung under one library is skipped in the
            // others, so that not each of them has to wait out the limit.
            if (hung.count(i) != 0) {
                done[i] = Entry{where, "skip", "not run: it hung in another run"};
                continue;
            }
            if (unbuilt.count(ids[i]) != 0) {
                done[i] = Entry{where, "fail", "does not build: " + unbuilt[ids[i]]};
                continue;
            }
            // The arguments are the random word, then a number and an id for each item. The number
            // comes back in the records, and the id names the unit.
            argv.push_back(std::to_string(i));
            argv.push_back(ids[i]);
        }
        const Ran ran = Spawn(argv, quiet, 1 << 20);
        // Records are "NONCE\tkind\t...\n"; any other bytes were printed by the call.
        std::size_t current = items;
        std::string printed;
        bool ended = false;
        const std::string mark = nonce + "\t";
        for (std::size_t at = 0; at < ran.out.size();) {
            std::size_t next = ran.out.find(mark, at);
            // Looks for the mark anywhere, not at the start of a line, as a call may print without
            // a line end. What lies before it was printed by the call.
            printed += ran.out.substr(at, next - at);
            if (next == std::string::npos)
                break;
            const std::size_t eol = ran.out.find('\n', next);
            std::string record =
                ran.out.substr(next + mark.size(),
                               eol == std::string::npos ? eol : eol - next - mark.size());
            if (!record.empty() &&
                record.back() == '\r') // Windows writes a line end as "\r\n"
                record.pop_back();
            const Strings f = Fields(record);
            at = eol == std::string::npos ? ran.out.size() : eol + 1;
            // Tells where the run takes place: the library, its version and the standard.
            if (f[0] == "run" && f.size() == 4) {
                where = Place{f[1], Number(f[2].c_str()), f[3], tool};
                have_where = true;
            } else if (f[0] == "start" && f.size() == 2) {
                current = std::stoul(f[1]);
                // Drops what came before the item, so that it is not held against this one.
                printed.clear();
            } else if (f[0] == "done" && f.size() == 4 && current < items) {
                Entry e{where, f[2], f[3]};
                const std::string finding = tool == "valgrind" ? Finding(printed) : "";
                if (!finding.empty())
                    e = Entry{where, "fail",
                              "is undefined behaviour (valgrind: " + Shown(finding, 100) +
                                  ")"};
                else if (!printed.empty())
                    e = Entry{where, "fail",
                              "printed " + Shown(printed) + ", then " + f[3]};
                done[current] = e;
                // `items` means that no item is running. If the program dies now, there is none to
                // blame.
                current = items;
            } else if (f[0] == "end") {
                ended = true;
            }
        }
        if (!ran.started) {
            run_error = "did not start: " + ran.err;
            break;
        }
        if (ended && !ran.signaled && ran.code == 0)
            break;
        // The first that fits is used: a program this one has killed also counts as signaled, so
        // the two reasons for a kill are tested first. If stderr has the "end" record though
        // stdout has not, the program did get to its end and the call had closed stdout.
        std::string what =
            ran.too_much    ? "printed more than 1 MiB"
            : ran.timed_out ? "did not return within " + std::to_string(quiet) + " s"
            : ran.signaled  ? "crashed (" + Signal(ran.code) + ")"
            : ended         ? "returned, then the program ended (exit " +
                          std::to_string(ran.code) + ")"
            : ran.err.find(nonce + "\tend") != std::string::npos
                ? "closed standard output"
                : "ended the program (exit " + std::to_string(ran.code) + ")";
        const std::string err = Trim(ran.err.substr(0, ran.err.find(nonce)));
        if (!err.empty())
            what += ", saying " + Shown(err.substr(0, err.find('\n')));
        if (!printed.empty())
            what.insert(0, "printed " + Shown(printed) + ", then ");
        // With no item to step over, another turn would do the same again, so the run is given up.
        if (current >= items) {
            run_error = "stopped outside any item: " + what;
            break;
        }
        done[current] = Entry{where, "fail", "the call " + what};
        // libstdc++'s debug mode reports what it caught as "Error: ..." and aborts.
        static const std::regex caught("(^|\n)Error: ([^\n]+)");
        std::smatch m;
        if (tool == "_GLIBCXX_DEBUG" && ran.signaled &&
            std::regex_search(ran.err, m, caught))
            done[current].did =
                "is undefined behaviour (_GLIBCXX_DEBUG: " + Shown(m.str(2), 100) + ")";
        // Just a hang is shared with the other runs; a crash takes no time and may differ between
        // libraries.
        if (ran.timed_out) {
            std::lock_guard<std::mutex> lock(mutex);
            hung.insert(current);
        }
        first = current + 1;
    }
    // Items skipped or unbuilt were entered before the first "run" record, with the place still
    // empty.
    for (auto& d : done)
        d.second.where = where;
    if (!have_where)
        run.where.name = command.back();
    return run;
}

std::string Tool(const std::string& tool) // "under valgrind", "with _GLIBCXX_DEBUG"
{
    return (tool == "valgrind" ? "under " : "with ") + tool;
}

// A run's items into the report, and what it failed to do.
void Merge(Report& report, const Run& run, std::size_t items)
{
    const std::string name =
        run.have_where
            ? run.where.name + " " + std::to_string(run.where.version) + " (" +
                  run.where.standard +
                  (run.where.tool.empty() ? "" : ", " + Tool(run.where.tool)) + ")"
            : run.where.name;
    if (run.have_where)
        report.Add(run.where);
    if (!run.error.empty())
        report.errors.push_back(name + " " + run.error);
    for (const auto& d : run.done) { // of a run under a tool, only what it failed
        // A run under a tool repeats a plain one, so its passes would add nothing but noise.
        if (run.where.tool.empty() || d.second.verdict == "fail")
            report.items["item " + std::to_string(d.first)].push_back(d.second);
    }
    // Guards against items that got lost without a word: each must have ended up as done, skipped
    // or unbuilt, unless the run has an error already.
    if (run.done.size() != items && run.error.empty())
        report.errors.push_back(name + " reported " + std::to_string(run.done.size()) +
                                " of " + std::to_string(items) + " items");
}

// "13, 14, 15, 16, 19" as "13-16, 19", in the order of `order` if given.
std::string Span(const std::set<int>& values, const std::vector<int>& order = {})
{
    std::vector<int> sorted(values.begin(), values.end());
    if (!order.empty()) {
        sorted.clear();
        for (const int v : order) {
            if (values.count(v) != 0)
                sorted.push_back(v);
        }
    }
    // Where a value stands in `order`, so that 98 and 11 are neighbours; without an order, the
    // value itself.
    const auto position = [&](int v) {
        return order.empty() ? v
                             : static_cast<int>(std::find(order.begin(), order.end(), v) -
                                                order.begin());
    };
    std::ostringstream out;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t end = i + 1;
        // Finds the end of a run of neighbours. Three or more are written as a range; of two, the
        // first is written and the second is left to the next turn, so {11, 12} gives "11, 12".
        while (end < sorted.size() &&
               position(sorted[end]) == position(sorted[end - 1]) + 1)
            ++end;
        out << (i == 0 ? "" : ", ") << sorted[i];
        if (end - i >= 3)
            out << '-' << sorted[end - 1];
        else
            end = i + 1;
        i = end;
    }
    return out.str();
}

int StandardNumber(const std::string& name) // "C++17": 17
{
    // 0 for a compiler's empty standard, which Places() leaves unnamed.
    return name.size() > 3 ? Number(name.c_str() + 3) : 0;
}

// Where `entries` ran, in the words of a rule: "in C++11-17 on libstdc++ 11,
// 12", "on libc++ 13-16, 19 and libstdc++ 12", one clause for each set of
// standards. A version's standards are named only if the item ran as
// others too on it (in `item`), or if `standards` says so.
Strings Places(const Report& report, const Entries& entries, const Entries& item,
               bool standards = false)
{
    // For each library and version, the standards under which these entries ran, and those under
    // which the item ran at all. Skipped runs do not count, as they say nothing.
    std::map<std::pair<std::string, int>, std::set<int>> here, all;
    for (const Entry& e : entries)
        here[{e.where.name, e.where.version}].insert(StandardNumber(e.where.standard));
    for (const Entry& e : item) {
        if (e.verdict != "skip")
            all[{e.where.name, e.where.version}].insert(StandardNumber(e.where.standard));
    }
    const std::vector<int> order(std::begin(kStandards), std::end(kStandards));
    std::map<std::string, std::map<std::string, std::set<int>>> clauses; // by standards
    Strings keys;
    for (const std::string& name : report.names) {
        for (const auto& h : here) {
            if (h.first.first != name)
                continue;
            // If the two are equal, the result held under each standard tried on that version, and
            // naming them would add nothing. With 11, 14 and 17 tried and the result seen under 17
            // alone, the clause begins "in C++17".
            const bool named = standards || h.second != all[h.first];
            const std::string key = named && *h.second.begin() != 0
                                        ? "in C++" + Span(h.second, order) + " "
                                        : "";
            if (clauses.count(key) == 0)
                keys.push_back(key);
            clauses[key][name].insert(h.first.second);
        }
    }
    // The clause without standards goes first, as a rule is worded; the others stay in the order
    // first seen.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string& a, const std::string& b) {
                         return a.empty() && !b.empty();
                     });
    Strings lines;
    for (const std::string& key : keys) {
        std::string on;
        for (const std::string& name : report.names) {
            const auto versions = clauses[key].find(name);
            if (versions != clauses[key].end())
                on += (on.empty() ? "" : " and ") + name + " " + Span(versions->second);
        }
        lines.push_back(key);
        lines.back().append("on ").append(on);
    }
    return lines;
}

using Groups = std::vector<std::pair<std::string, Entries>>;

// Entries with the same result, in the order first seen.
Groups GroupBy(const Entries& entries, bool by_verdict)
{
    Groups groups;
    for (const Entry& e : entries) {
        // An item that was not run has no result to group.
        if (e.verdict == "skip")
            continue;
        std::string key = e.did;
        if (by_verdict && e.verdict == "info")
            key += " (not named, so not checked)";
        // A search in order rather than a map, so that the groups keep the order in which their
        // results came up.
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& group) { return group.first == key; });
        if (g == groups.end())
            g = groups.insert(groups.end(), {key, {}});
        g->second.push_back(e);
    }
    return groups;
}

// A clause of Places() over lines, a library a line: "on libstdc++ 11, 12",
// then "and libc++ 13-16, 19".
std::string Lines(const std::string& clause, const std::string& indent)
{
    std::string out = indent;
    for (std::size_t at = 0;;) {
        const std::size_t next = clause.find(" and ", at);
        out += clause.substr(at, next - at);
        if (next == std::string::npos)
            return out;
        out += "\n" + indent + "and ";
        at = next + 5;
    }
}

// A failure over short lines, which read as one sentence: where, what,
// each result with where it holds, and what the README says.
void Fail(const Report& report, const std::string& where, const std::string& what,
          const Entries& entries, const std::string& said)
{
    // Each group of equal results is printed with its places, then the page's own words, so that
    // the two can be read against each other.
    std::printf("%s:\n  %s\n", where.c_str(), what.c_str());
    for (const auto& group :
         GroupBy(entries, false)) { // a result a clause, as a rule has it
        for (const std::string& place : Places(report, group.second, entries))
            std::printf("  %s\n%s;\n", group.first.c_str(), Lines(place, "    ").c_str());
    }
    std::printf("  the README says %s\n", said.c_str());
}

// A passing item on one line: the verdict, the README's line, the call, then each result with its
// places.
std::string Line(const Report& report, const char* verdict, const std::string& where,
                 const std::string& what, const Entries& entries)
{
    std::string line = std::string(verdict) + ": " + where + ": " + what;
    bool first = true;
    for (const auto& group : GroupBy(entries, true)) {
        for (const std::string& place : Places(report, group.second, entries)) {
            line += (first ? " " : "; ") + group.first + " " + place;
            first = false;
        }
    }
    return line;
}

// The expectation a library and version is held to under a standard, as
// readme-rules.cpp's Find() has it: one that names them, else a plain one if
// the rule names no result for the library; null if the rule does not say.
const Expect* Applies(const Rule& rule, const std::string& library, int version,
                      int standard)
{
    const Expect* plain = nullptr;
    bool named = false;
    for (const Expect& e : rule.expects) {
        // Not for this standard. It still counts as a word about the library, so the plain result
        // below is not used in its place.
        if (!e.standards.empty() && e.standards.count(standard) == 0) {
            named = named || kLibraryNames[e.library] == library;
        } else if (e.library == kNone) {
            // Kept for later: a result that names the library may still follow and goes before it.
            plain = &e;
        } else if (kLibraryNames[e.library] == library) {
            named = true;
            if (e.versions.empty() || e.versions.count(version) != 0)
                return &e;
        }
    }
    // If the library is named but not this version or standard, the rule is silent about it, and
    // the run is reported without being checked.
    return named ? nullptr : plain;
}

// What the README says a rule does, in the words of a rule.
std::string Said(const Rule& rule)
{
    // Puts the clauses back together from the parts read, with the page's own spelling of versions
    // and standards. A sole result with no limits is shown as its bare value.
    std::string said;
    for (std::size_t i = 0; i < rule.expects.size(); ++i) {
        const Expect& e = rule.expects[i];
        said += i == 0 ? "" : "; ";
        if (!e.compiles)
            said += "it does not compile";
        else if (!e.returns)
            said += "it throws " + e.value;
        else if (rule.expects.size() == 1 && e.library == kNone && e.standards.empty())
            said += e.value; // "abc" alone
        else
            said += (i == 0 ? "it gives " : "gives ") + e.value;
        if (!e.standards.empty())
            said += " in C++" + e.standards_text;
        if (e.library != kNone)
            said += std::string(" on ") + kLibraryNames[e.library] +
                    (e.versions_text.empty() ? "" : " " + e.versions_text);
    }
    return said;
}

std::string Count(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int Check(const std::string& readme, const std::string& runs_file)
{
    bool ok = false;
    const std::string text = ReadFile(readme, &ok);
    if (!ok) {
        std::printf("readme-check: cannot read %s\n", readme.c_str());
        return 1;
    }
    const Page page = ReadPage(text);
    // RUNS: "run" (or "run TOOL", a run under valgrind or with _GLIBCXX_DEBUG) then its
    // command, an argument a line; "claims FILE"; "quiet SECONDS".
    std::vector<Strings> commands;
    Strings tools; // of each run: "", "valgrind" or "_GLIBCXX_DEBUG"
    Strings claim_files, refusal_files;
    int quiet = 10;
    std::istringstream lines(ReadFile(runs_file, &ok));
    // The keywords are tested first, and any other line is an argument of the last "run". An
    // argument thus cannot itself start with a keyword and a space.
    for (std::string line; std::getline(lines, line);) {
        if (line == "run" || line.compare(0, 4, "run ") == 0) {
            commands.emplace_back();
            // "run valgrind" gives "valgrind". A bare "run" has three characters, so the start is
            // held to 3 and the tool is "".
            tools.push_back(line.substr(std::min<std::size_t>(line.size(), 4)));
        } else if (line.compare(0, 7, "claims ") == 0)
            claim_files.push_back(line.substr(7));
        else if (line.compare(0, 9, "refusals ") == 0)
            refusal_files.push_back(line.substr(9));
        else if (line.compare(0, 6, "quiet ") == 0)
            quiet = Number(line.c_str() + 6);
        else if (!line.empty() && !commands.empty())
            commands.back().push_back(line);
    }
    if (!ok || commands.empty()) {
        std::printf("readme-check: no runs in %s\n", runs_file.c_str());
        return 1;
    }
    // The readable rules and then the readable blocks have the item numbers from 0 on, the same
    // numbers the runs are given and the units come in.
    std::vector<const Rule*> rules;
    for (const Rule& rule : page.rules) {
        if (rule.error.empty())
            rules.push_back(&rule);
    }
    std::vector<const Block*> blocks;
    for (const Block& block : page.blocks) {
        if (block.error.empty())
            blocks.push_back(&block);
    }
    const std::size_t items = rules.size() + blocks.size();
    // The runs on every core at once, merged in their order.
    Strings ids;
    {
        std::vector<Unit> units;
        std::string claims_source, refusals_source;
        // Made again from the page rather than read from the build's list. If the README has
        // changed since the build, the ids asked for are those of the page as it is now.
        Sources(page, units, claims_source, refusals_source);
        for (const Unit& unit : units)
            ids.push_back(unit.id);
        ids.pop_back(); // the setup's, which is no item
    }
    Report report;
    std::mutex mutex;
    std::set<std::size_t> hung;
    // One place for each run, made before the threads start, so that each writes its own without a
    // lock. `hung` is the one thing they share, under the mutex.
    std::vector<Run> runs(commands.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned cores = Cores();
    for (unsigned w = 0; w < std::min<std::size_t>(cores, commands.size()); ++w) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < commands.size(); i = next++)
                runs[i] = RunOne(commands[i], tools[i], ids,
                                 tools[i] == "valgrind" ? std::max(quiet, 60) : quiet,
                                 mutex, hung);
        });
    }
    for (auto& worker : workers)
        worker.join();
    // Merged after all have ended and in the order of RUNS, so that the report does not depend on
    // which run was faster.
    for (const Run& run : runs)
        Merge(report, run, items);
    // The records of five fields a line that build steps wrote, each to `use`.
    const auto records = [&](const Strings& files, const auto& use) {
        for (const std::string& file : files) {
            std::istringstream lines_of(ReadFile(file, &ok));
            if (!ok)
                report.errors.push_back("no " + file + ": Readme.Build makes it");
            for (std::string line; std::getline(lines_of, line);) {
                const Strings f = Fields(line);
                // Lines with another number of fields are passed over.
                if (f.size() == 5)
                    use(f);
            }
        }
    };
    // Each claim against what each compiler said of its call.
    records(claim_files, [&](const Strings& f) {
        // The fields are the claim's id, its flags, the compiler, its version and what it said.
        const Place compiler{f[2], Number(f[3].c_str()), "", ""};
        report.Add(compiler);
        // Goes through all claims, as several may share one id.
        for (std::size_t c = 0; c < page.claims.size(); ++c) {
            const Claim& claim = page.claims[c];
            if (claim.Id() != f[0] || claim.flags != f[1])
                continue;
            auto named = claim.compilers.find(compiler.name);
            // A compiler or version that the claim does not name has its answer shown as "info",
            // and cannot make the claim fail.
            const bool checked = named != claim.compilers.end() &&
                                 named->second.count(compiler.version) != 0;
            // Compared as a whole, so "does not build" or a message from elsewhere holds for
            // neither kind of claim.
            const bool holds = f[4] == (claim.warns ? "warns" : "no warning");
            report.items["claim " + std::to_string(c)].push_back(
                Entry{compiler, checked ? (holds ? "ok" : "fail") : "info", f[4]});
        }
    });
    // Each call some library is said not to compile, against what each
    // library's build of it said, where the rule says so of that library.
    records(refusal_files, [&](const Strings& f) {
        if (f[4] == "skip")
            return;
        const Place where{f[1], Number(f[2].c_str()), f[3], ""};
        for (std::size_t i = 0; i < rules.size(); ++i) {
            // A record has the id of a call, not of a rule; each rule with that call is judged by
            // the result that applies to this library, version and standard.
            const Expect* want = rules[i]->RefusalId() == f[0]
                                     ? Applies(*rules[i], where.name, where.version,
                                               StandardNumber(where.standard))
                                     : nullptr;
            // Where the rule expects the call to compile, the program's own run judges it, and
            // this record is not used.
            if (want != nullptr && !want->compiles)
                report.items["item " + std::to_string(i)].push_back(
                    Entry{where, f[4] == "does not compile" ? "ok" : "fail", f[4]});
        }
    });
    // The items in the page's order, each failure, then the summary.
    Strings lines_ok, failures;
    std::size_t wrong_rules = 0, wrong_blocks = 0, wrong_claims = 0;
    auto item = [&](const std::string& key, int line, const std::string& what,
                    const std::string& said) {
        // Makes an empty list if nothing was reported under the key. Such an item does not fail
        // here but is shown as "info"; what kept it from running is among the report's errors.
        const Entries& entries = report.items[key];
        bool failed = false, checked = false;
        for (const Entry& e : entries) {
            failed = failed || e.verdict == "fail";
            checked = checked || e.verdict == "ok";
        }
        if (failed)
            Fail(report, Where(line), what, entries, said);
        else
            lines_ok.push_back(
                Line(report, checked ? "ok" : "info", Where(line), what, entries));
        return !failed;
    };
    // Counts readable items alone: it is raised in the branch that an item in error does not
    // reach, which keeps it in step with the numbers of the runs.
    std::size_t n = 0;
    for (const Rule& rule : page.rules) {
        if (!rule.error.empty()) {
            std::printf("%s: cannot read this rule:\n  %s\n", Where(rule.line).c_str(),
                        rule.error.c_str());
            ++wrong_rules;
        } else if (!item("item " + std::to_string(n++), rule.line,
                         rule.call +
                             (rule.standard == 98
                                  ? ""
                                  : " (C++" + std::to_string(rule.standard) + ")"),
                         Said(rule))) {
            ++wrong_rules;
        }
    }
    for (const Block& block : page.blocks) {
        if (!block.error.empty()) {
            std::printf("%s: %s\n", Where(block.line).c_str(), block.error.c_str());
            ++wrong_blocks;
        } else if (!item("item " + std::to_string(n++), block.line, "the block",
                         "it prints " + Shown(block.outputs[0].text, 200) +
                             " (or as it names)")) {
            ++wrong_blocks;
        }
    }
    for (std::size_t c = 0; c < page.claims.size(); ++c) {
        const Claim& claim = page.claims[c];
        if (!item("claim " + std::to_string(c), claim.line,
                  claim.call + " with " + claim.flags,
                  std::string(claim.warns ? "it warns" : "no warning") + " on " +
                      claim.words))
            ++wrong_claims;
    }
    for (const std::string& error : page.errors)
        std::printf("%s\n", error.c_str());
    for (const std::string& error : report.errors)
        std::printf("README check: %s\n", error.c_str());
    const std::size_t failed = wrong_rules + wrong_blocks + wrong_claims +
                               page.errors.size() + report.errors.size();
    // With a failure, the list of what passed is left out, so that the failures are not buried in
    // it.
    if (failed == 0) {
        for (const std::string& line : lines_ok)
            std::printf("%s\n", line.c_str());
    }
    const std::size_t counts[] = {page.rules.size(), page.blocks.size(),
                                  page.claims.size()};
    const std::size_t wrong[] = {wrong_rules, wrong_blocks, wrong_claims};
    const char* const kinds[][2] = {
        {"rule", "rules"}, {"block", "blocks"}, {"warning claim", "warning claims"}};
    std::string wrongs, holds;
    for (int k = 0; k < 3; ++k) {
        if (wrong[k] != 0)
            wrongs += (wrongs.empty() ? "" : " and ") + std::to_string(wrong[k]) +
                      " of " + Count(counts[k], kinds[k][0], kinds[k][1]);
        else
            holds +=
                (holds.empty() ? "" : ", ") + Count(counts[k], kinds[k][0], kinds[k][1]);
    }
    // The last comma becomes "and": "3 rules, 2 blocks, 1 warning claim" turns into "3 rules, 2
    // blocks and 1 warning claim".
    const std::size_t last = holds.rfind(", ");
    if (last != std::string::npos)
        holds.replace(last, 2, " and ");
    // Short lines, so that the README can show them as they are.
    if (wrongs.empty() && failed != 0)
        wrongs = "the check failed";
    else if (!wrongs.empty())
        wrongs += " wrong";
    if (wrongs.empty())
        std::printf("README.md: %s hold\n", holds.c_str());
    else if (holds.empty())
        std::printf("README.md: %s\n", wrongs.c_str());
    else
        std::printf("README.md: %s;\n  %s hold\n", wrongs.c_str(), holds.c_str());
    // What the runs held: the items read, never one that could not be.
    const auto read = [](const auto& all, const char* one, const char* many) {
        const auto k = static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [](const auto& i) { return i.error.empty(); }));
        return k == all.size() ? Count(k, one, many)
                               : Count(k, std::string("readable ").append(one).c_str(),
                                       std::string("readable ").append(many).c_str());
    };
    std::printf("  %s checked the page's %s\n  and %s",
                report.errors.empty() ? "every run" : "not every run",
                read(page.rules, "rule", "rules").c_str(),
                read(page.blocks, "block", "blocks").c_str());
    if (page.opted_out + page.prose != 0)
        std::printf("; %d opted out, %d prose", page.opted_out, page.prose);
    std::printf("\n");
    // Where it ran: the libraries, then under each tool, then the compilers.
    std::map<std::string, Entries> ran; // by "checked", "and under valgrind" ...
    Strings heads{"checked"};
    for (const auto& r : report.runs) {
        for (const Place& p : r.second) {
            // Compilers have no standard in their Place, which is how a claim's compiler is told
            // from a library's run.
            const std::string head = p.standard.empty() ? "warning claims"
                                     : p.tool.empty()   ? "checked"
                                                        : "and " + Tool(p.tool);
            if (std::find(heads.begin(), heads.end(), head) == heads.end())
                heads.push_back(head);
            ran[head].push_back(Entry{p, "ok", ""});
        }
    }
    // Moves the compilers' heading to the end and leaves the others in their order.
    std::stable_partition(heads.begin(), heads.end(),
                          [](const std::string& h) { return h != "warning claims"; });
    for (const std::string& head : heads) {
        // The entries are compared with themselves here, so Places() would find no standards worth
        // naming; the last argument asks for them all the same, except for the compilers, which
        // have none.
        for (const std::string& place :
             Places(report, ran[head], ran[head], head != "warning claims")) {
            if (head.compare(0, 4, "and ") == 0) // a tool's: "and under valgrind"
                std::printf("  %s\n%s\n", head.c_str(), Lines(place, "    ").c_str());
            else
                std::printf(
                    "%s\n",
                    Lines(std::string(head).append(" ").append(place), "  ").c_str());
        }
    }
    return failed == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// referee: cmark-gfm's XML of the page (--to xml --sourcepos) on stdin, read
// for the same things the reader shows: the headings of level 1 and 2 of the
// document, and in the checked sections each list item and code block
// outside a quote. Any difference fails.

int Referee(const std::string& readme)
{
    bool ok = false;
    const Page page = ReadPage(ReadFile(readme, &ok));
    // The lines of the headings that this reader took as checked. The other parser's XML is not
    // searched for the titles: it has to show headings at the same lines, and the sections follow
    // from that.
    std::set<int> checked;
    for (const std::string& s : page.shown) {
        if (s.compare(0, 8, "heading ") == 0 && s.find(" checked") != std::string::npos)
            checked.insert(Number(s.c_str() + 8));
    }
    std::ostringstream xml;
    xml << std::cin.rdbuf();
    const std::string text = xml.str();
    Strings seen;
    int depth = 0, quote = 0;
    bool in_checked = false, document = false;
    std::vector<std::string> stack;
    // Goes from tag to tag without reading the text between. In XML a '<' within text is escaped,
    // so each one found starts a tag.
    for (std::size_t at = text.find('<'); at != std::string::npos;
         at = text.find('<', at + 1)) {
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos)
            break;
        const std::string tag = text.substr(at + 1, end - at - 1);
        if (tag.empty() || tag[0] == '?' || tag[0] == '!')
            continue;
        if (tag[0] == '/') {
            // The closing tag belongs to the name on top of the stack; `quote` counts the quotes
            // still open.
            if (!stack.empty() && stack.back() == "block_quote")
                --quote;
            if (!stack.empty())
                stack.pop_back();
            --depth;
            continue;
        }
        const std::string name = tag.substr(0, tag.find_first_of(" /"));
        int line = 0;
        const std::size_t pos = tag.find("sourcepos=\"");
        // The attribute reads LINE:COLUMN-LINE:COLUMN, and Number() stops at the first colon. 11
        // is the length of what comes before the number.
        if (pos != std::string::npos)
            line = Number(tag.c_str() + pos + 11);
        const int level = tag.find("level=\"") != std::string::npos
                              ? Number(tag.c_str() + tag.find("level=\"") + 7)
                              : 0;
        document = document || name == "document";
        // At depth 1 the heading is the document's own child, the same headings that
        // Reader::Read() looks at.
        if (name == "heading" && depth == 1 && level <= 2) {
            in_checked = checked.count(line) != 0;
            seen.push_back("heading " + std::to_string(line) +
                           (in_checked ? " checked" : ""));
        } else if (in_checked && quote == 0 && (name == "item" || name == "code_block")) {
            seen.push_back((name == "item" ? "item " : "code ") + std::to_string(line));
        }
        // A tag that ends in '/' has no closing tag, so it must not go on the stack.
        if (tag.back() != '/') {
            stack.push_back(name);
            quote += name == "block_quote" ? 1 : 0;
            ++depth;
        }
    }
    // Without this test an empty stdin would compare as a page with nothing in it, and the message
    // would point at the wrong cause.
    if (!ok || !document) {
        std::printf("referee: no %s, or no document in cmark-gfm's XML\n",
                    readme.c_str());
        return 1;
    }
    if (seen == page.shown)
        return 0;
    std::printf("referee: cmark-gfm and the README check read %s otherwise\n",
                readme.c_str());
    std::printf("%-30s %s\n", "cmark-gfm", "the check");
    // Both lists side by side, up to the longer one, with a mark at each line that differs. One
    // block too many on one side shifts the rest, so the first mark is the one to look at.
    for (std::size_t i = 0; i < std::max(seen.size(), page.shown.size()); ++i) {
        const std::string a = i < seen.size() ? seen[i] : "";
        const std::string b = i < page.shown.size() ? page.shown[i] : "";
        std::printf("%-30s %s%s\n", a.c_str(), b.c_str(), a == b ? "" : "   <--");
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const Strings args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "" : args[0];
    try {
        if (command == "read" && args.size() == 4 &&
            (args[1] == "units" || args[1] == "claims" || args[1] == "refusals"))
            return Read(args[1], args[2], args[3]);
        // The word "--" is at 5, after the command and its four arguments, and at least one
        // argument follows the compiler. The command is cut off on the next line, so there it is
        // at 4.
        if (command == "claims" && args.size() > 6 && args[5] == "--")
            return Claims(Strings(args.begin() + 1, args.end()));
        if (command == "refusals" && args.size() > 6 && args[5] == "--")
            return Refusals(Strings(args.begin() + 1, args.end()));
        if (command == "build" && args.size() == 4)
            return Build(args[1], args[2], args[3]);
        if (command == "check" && args.size() == 3)
            return Check(args[1], args[2]);
        if (command == "referee" && args.size() == 2)
            return Referee(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "readme-check %s: %s\n", command.c_str(), e.what());
        return 1;
    }
    std::fprintf(
        stderr,
        "usage: readme-check read units|claims|refusals README FILE | build UNITS "
        "PROGRAMS STAMP | claims SOURCE OUT COMPILER VERSION -- CXX ARG... | refusals "
        "SOURCE OUT LIBRARY VERSION -- CXX ARG... | check README RUNS | referee "
        "README\n");
    // Tells a wrong command line, 2, from a check or a build step that failed, 1.
    return 2;
}
