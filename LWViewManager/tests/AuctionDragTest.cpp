/*
 * Tests for the drag-and-drop helpers of the auction view. They cover the public drag text: a kind
 * word followed by item numbers, which parsing accepts only as a whole. They check that the
 * private payload carries each row's account and decodes back exactly. They also check the action
 * chosen for each drop target and kind of drag, and how folder keys and flags map to targets and
 * indices.
 */
#include "LWViewManager/AuctionDrag.h"

#include <gtest/gtest.h>

using namespace LWViewManager;
using namespace LWViewManager::drag;

namespace {

TEST(AuctionDrag, TheDragTextNamesTheKindAndTheItemNumbersInListOrder) {
    // Only the kind word and the item numbers joined by '*' appear, in list order; the account
    // ("bob") is left out of the public text.
    EXPECT_EQ(DragText({DragKind::Auctions, {{"111", ""}, {"222", ""}}}), "AUCTIONS111*222");
    EXPECT_EQ(DragText({DragKind::Snipes, {{"333", "bob"}}}), "SNIPES333");

    // Accepted text is an uppercase kind word, then positive decimal numbers without leading
    // zeros. Duplicates are kept. The largest signed 64-bit value parses, but a 20-digit number is
    // refused. An empty item, a stray separator, sign, space or non-ASCII digit rejects the whole
    // string.
    const struct {
        const char* text;
        std::optional<DraggedRows> parsed;
    } cases[] = {
        {"AUCTIONS111*222", DraggedRows{DragKind::Auctions, {{"111", ""}, {"222", ""}}}},
        {"SNIPES111*111", DraggedRows{DragKind::Snipes, {{"111", ""}, {"111", ""}}}},
        {"SNIPES9223372036854775807", DraggedRows{DragKind::Snipes, {{"9223372036854775807", ""}}}},
        // Neither word, or anything but item numbers after it: refused as a whole.
        {"", {}},
        {"auctions111", {}},
        {"WATCH111", {}},
        {"AUCTIONS", {}},
        {"AUCTIONS111*", {}},
        {"AUCTIONS*111", {}},
        {"AUCTIONS111**222", {}},
        {"AUCTIONS111*22a", {}},
        {"AUCTIONS 111", {}},
        {"AUCTIONS-5", {}},
        {"AUCTIONS0", {}},
        {"AUCTIONS0111", {}},
        {"SNIPES111' OR '1'='1", {}},
        {"SNIPES111&rd=1", {}},
        {"SNIPES99999999999999999999", {}},
        {"SNIPES\xef\xbc\x91", {}}, // a full-width digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Converting from UTF-8 means the full-width case reaches the parser as one non-ASCII
        // character rather than raw bytes.
        EXPECT_EQ(ParseDragText(QString::fromUtf8(c.text)), c.parsed);
    }
}

// Accounts may repeat on one auction and may contain '*', newlines, '%' or non-ASCII letters, yet
// must decode unchanged.
TEST(AuctionDrag, ThePrivatePayloadKeepsEachRowsAccount) {
    const DraggedRows cases[] = {
        {DragKind::Snipes, {{"111", "alice"}, {"111", "bob"}}}, // two accounts on one auction
        {DragKind::Snipes, {{"5", "a*b\nc%d"}, {"6", QString::fromUtf8("j\xc3\xb6rg")}}},
        {DragKind::Auctions, {{"111", ""}, {"222", ""}}},
    };
    for (const DraggedRows& drag : cases) {
        SCOPED_TRACE(DragText(drag).toStdString());
        const QByteArray payload = EncodeRows(drag);
        // The payload opens with the public drag text and a newline, with the accounts after it.
        EXPECT_TRUE(payload.startsWith(DragText(drag).toUtf8() + '\n'));
        EXPECT_EQ(DecodeRows(payload), drag);
    }

    // A snipe payload needs exactly one account line per item number. A bad head, such as an
    // unknown word or bad number, also refuses it.
    const char* refused[] = {
        "SNIPES111\nalice\nbob", // more accounts than rows
        "SNIPES111*222\nalice",  // fewer
        "SNIPES111",             // none
        "SNIPES1x1\nalice",      // a bad item number
        "PLAIN111\nalice",
        "",
    };
    for (const char* payload : refused) {
        SCOPED_TRACE(payload);
        EXPECT_FALSE(DecodeRows(QByteArray(payload)));
    }
}

// Dropping auctions on the basket or the snipes list opens the snipe editor instead of moving
// them.
TEST(AuctionDrag, EachDropTargetAndKindHasItsAction) {
    const struct {
        DropTarget target;
        DropAction auctions, snipes;
    } cases[] = {
        {DropTarget::Category, DropAction::MoveAuctionsToCategory, DropAction::MoveSnipeAuctionsToCategory},
        {DropTarget::Basket, DropAction::OpenSnipeEditor, DropAction::MoveSnipesToBasket},
        {DropTarget::Trash, DropAction::DeleteAuctions, DropAction::RemoveSnipes},
        {DropTarget::OtherFolder, DropAction::Nothing, DropAction::Nothing},
        {DropTarget::SnipesList, DropAction::OpenSnipeEditor, DropAction::Nothing},
        {DropTarget::AuctionsList, DropAction::Nothing, DropAction::Nothing},
    };
    for (const auto& c : cases) {
        // The enum is cast because gtest cannot print it directly.
        SCOPED_TRACE(static_cast<int>(c.target));
        EXPECT_EQ(ActionOf(c.target, DragKind::Auctions), c.auctions);
        EXPECT_EQ(ActionOf(c.target, DragKind::Snipes), c.snipes);
    }
}

// The category and basket flags decide those two targets, the key "trash" gives Trash, and every
// other key is OtherFolder. FolderIndex reads the leading number of the key, so "12CAT" gives 12,
// and keys without one give none.
TEST(AuctionDrag, FoldersAreTargetsByTheirKindAndKey) {
    const struct {
        const char* key;
        bool category, basket;
        DropTarget target;
        std::optional<long> index;
    } cases[] = {
        {"12CAT", true, false, DropTarget::Category, 12},
        {"0BAS", false, true, DropTarget::Basket, 0},
        {"trash", false, false, DropTarget::Trash, {}},
        {"AllAuctions", false, false, DropTarget::OtherFolder, {}},
        {"AllSnipes", false, false, DropTarget::OtherFolder, {}},
        {"Main", false, false, DropTarget::OtherFolder, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TargetOfFolder(QString::fromLatin1(c.key), c.category, c.basket), c.target);
        EXPECT_EQ(FolderIndex(QString::fromLatin1(c.key)), c.index);
    }
}

} // namespace
