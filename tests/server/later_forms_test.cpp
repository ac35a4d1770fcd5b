// Answers before their compressed forms: what a request gets while a form is pending,
// that the forms change no byte a client receives, and that a reload takes over what a
// change left as it was.

#include "answers/answer_store.h"
#include "answers/answers.h"
#include "answers/coded_forms.h"
#include "answers/live_fragments.h"
#include "answers/web_resources.h"
#include "core/net/protocol.h"
#include "core/season/catalogue.h"
#include "server/decoded_reply.h"
#include "server/server_test_support.h"

#include <atomic>
#include <gtest/gtest.h>

namespace vrk {
namespace {

constexpr std::string_view Base = "https://vrk.test:8443";

Reply Ask(const Answers& answers, std::string_view target, std::string_view acceptEncoding,
          std::optional<std::string_view> ifNoneMatch = std::nullopt) {
    const auto [path, query] = test::SplitTarget(target);
    static const std::string agent = test::ClientAgent();
    RequestHeaders headers;
    headers.Agent = agent;
    headers.IfNoneMatch = ifNoneMatch;
    if (!acceptEncoding.empty()) {
        headers.AcceptEncoding = acceptEncoding;
    }
    return AnswerRequest(answers, path, query, headers);
}

std::string HeaderValue(std::string_view lines, std::string_view name) {
    const std::string key = std::string(name) + ": ";
    const std::size_t at = lines.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t end = lines.find("\r\n", at);
    return std::string(lines.substr(at + key.size(), end - at - key.size()));
}

// A target of every kind of answer the forms apply to.
const std::vector<std::string>& Targets() {
    static const std::vector<std::string> targets = {SeasonDataRequestPath(0, 0),
                                                     SeasonDataRequestPath(2, 0),
                                                     std::string(HistoryPath),
                                                     "/",
                                                     "/?s=report",
                                                     "/live/tabelle?liga=3&spieltag=30",
                                                     "/live/spieltag.html?liga=8&spieltag=2",
                                                     "/live/tabelle?liga=3&spieltag=30&favorit=" +
                                                         std::to_string(TeamId(2, 0))};
    return targets;
}

TEST(LaterForms, WhatARequestGetsWhileAFormIsPending) {
    struct Case {
        std::string_view Accept;
        bool WaitForForm;
        bool Made; // the background pass has run
        ContentCoding Expected;
        const char* Why;
    };
    using enum ContentCoding;
    for (const Case& c : std::vector<Case>{
             {"gzip", false, false, Identity, "pending: identity is acceptable"},
             {"gzip, identity;q=0", false, false, Gzip, "identity refused: made at once"},
             {"gzip, *;q=0", false, false, Gzip, "identity refused by the star"},
             {"gzip", true, false, Gzip, "a form made on request"},
             {"gzip", false, true, Gzip, "made in the background"},
             {"identity;q=0", false, false, Identity, "nothing acceptable is offered"},
             {"", false, true, Identity, "no header: identity"},
         }) {
        SCOPED_TRACE(c.Why);
        const FormsHandle forms = PlanForms(true, false);
        const std::string plain(4000, 'a');
        int made = 0;
        const FormBytes bytes = [&](ContentCoding coding) {
            ++made;
            return TextFormBytes(plain)(coding);
        };
        if (c.Made) {
            EXPECT_TRUE(MakePendingForms(forms, bytes, [] { return false; }));
        }
        const std::optional<std::string_view> accept =
            c.Accept.empty() ? std::nullopt : std::optional<std::string_view>(c.Accept);
        const ChosenForm chosen = ChooseForm(forms, accept, bytes, c.WaitForForm);
        EXPECT_EQ(chosen.Coding, c.Expected);
        EXPECT_EQ(chosen.Coded != nullptr, c.Expected != Identity);
        if (chosen.Coded != nullptr) {
            EXPECT_EQ(test::Gunzip(chosen.Coded->Body), plain);
        }
        // Made once however it was asked for.
        EXPECT_LE(made, 1);
        EXPECT_TRUE(MakePendingForms(forms, bytes, [] { return false; }));
        EXPECT_EQ(made, 1);
    }
}

TEST(LaterForms, ALiveFragmentsBrotliIsMadeOnlyOnRequest) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), {}, Base);
    ASSERT_TRUE(MakeCompressedForms(answers, [] { return false; }));
    // The background pass left it out; a request that prefers it has it made.
    const Reply reply = Ask(answers, "/live/tabelle.html?liga=1&spieltag=5", "gzip, br");
    EXPECT_EQ(reply.ContentEncoding, "br");
    const Reply plain = Ask(answers, "/live/tabelle.html?liga=1&spieltag=5", "");
    EXPECT_EQ(test::Decoded(reply), plain.Body);
}

TEST(LaterForms, ClientsReceiveTheSameBytesBeforeAndAfterTheFormsAreMade) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), {}, Base);
    std::vector<std::string> before;
    std::vector<std::string> plainTags;
    for (const std::string& target : Targets()) {
        const Reply reply = Ask(answers, target, "gzip, deflate, br");
        ASSERT_EQ(reply.Status, 200) << target;
        before.push_back(test::Decoded(reply));
        plainTags.push_back(HeaderValue(reply.ExtraHeaders, "ETag"));
    }
    ASSERT_TRUE(MakeCompressedForms(answers, [] { return false; }));
    for (std::size_t k = 0; k < Targets().size(); ++k) {
        SCOPED_TRACE(Targets()[k]);
        const Reply reply = Ask(answers, Targets()[k], "gzip, deflate, br");
        EXPECT_FALSE(reply.ContentEncoding.empty());
        EXPECT_EQ(test::Decoded(reply), before[k]);
        // A browser that stored the plain form while the forms were pending keeps it.
        if (!plainTags[k].empty() && plainTags[k].find("-") == std::string::npos) {
            const Reply again = Ask(answers, Targets()[k], "gzip, deflate, br", plainTags[k]);
            EXPECT_EQ(again.Status, 304);
            EXPECT_EQ(HeaderValue(again.ExtraHeaders, "ETag"), plainTags[k]);
        }
    }
}

// A browser that got gzip while Brotli was pending keeps its copy once Brotli exists,
// as long as it accepts gzip.
TEST(LaterForms, AFormStoredWhileTheOthersWerePendingStaysCurrent) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), {}, Base);
    // Gzip made at once for a client refusing identity; Brotli still pending.
    EXPECT_EQ(Ask(answers, "/", "gzip, identity;q=0").ContentEncoding, "gzip");
    const Reply stored = Ask(answers, "/", "gzip, deflate, br");
    ASSERT_EQ(stored.ContentEncoding, "gzip");
    const std::string tag = HeaderValue(stored.ExtraHeaders, "ETag");
    ASSERT_TRUE(MakeCompressedForms(answers, [] { return false; }));
    const Reply again = Ask(answers, "/", "gzip, deflate, br", tag);
    EXPECT_EQ(again.Status, 304);
    EXPECT_EQ(HeaderValue(again.ExtraHeaders, "ETag"), tag);
    // One that no longer accepts gzip gets the form it accepts.
    const Reply brotliOnly = Ask(answers, "/", "br", tag);
    EXPECT_EQ(brotliOnly.Status, 200);
    EXPECT_EQ(brotliOnly.ContentEncoding, "br");
    EXPECT_EQ(Ask(answers, "/", "gzip;q=0, br", tag).Status, 200);
}

TEST(LaterForms, AStoppedPassLeavesTheRestPendingAndTheNextFinishesIt) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), {}, Base);
    int asked = 0;
    EXPECT_FALSE(MakeCompressedForms(answers, [&] { return ++asked > 3; }));
    EXPECT_TRUE(answers.Leagues[7]->Forms.Forms->IsPending());
    EXPECT_TRUE(MakeCompressedForms(answers, [] { return false; }));
    EXPECT_FALSE(answers.Leagues[7]->Forms.Forms->IsPending());
    EXPECT_FALSE(answers.Homepage->Forms.Forms->IsPending());
}

// One result typed into the 3. Liga: the other leagues keep their answers, forms and
// live fragments; the new set equals one built from nothing.
TEST(LaterForms, AReloadRebuildsOnlyWhatTheChangeTouches) {
    const test::TempFolder folder;
    const std::filesystem::path data = folder.CopyShippedData();
    const Answers before = LoadAnswers(data, {}, Base);
    ASSERT_TRUE(MakeCompressedForms(before, [] { return false; }));

    // The last match's result, "...|4|2", typed as 0:0.
    std::string liga3 = test::FileBytes(data / "liga3.txt");
    const std::size_t goals = liga3.rfind('|', liga3.rfind('|') - 1);
    ASSERT_NE(liga3.substr(goals), "|0|0\n");
    liga3 = liga3.substr(0, goals) + "|0|0\n";
    folder.Write("data/liga3.txt", liga3);
    DataFileBytes files;
    for (int file = 0; file < DataFileCount; ++file) {
        files[static_cast<std::size_t>(file)] = ReadFileBytes(data / DataFileName(file));
    }
    const Answers after = LoadAnswers(files, {}, Base, &before);
    EXPECT_EQ(after, LoadAnswers(files, {}, Base));
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        const auto index = static_cast<std::size_t>(liga);
        const bool changed = liga == 2;
        EXPECT_EQ(after.Leagues[index]->Forms.Forms == before.Leagues[index]->Forms.Forms,
                  !changed);
        EXPECT_EQ(after.Leagues[index]->Forms.Forms->IsPending(), changed);
        EXPECT_EQ(after.Live.Fragments->SharesLeague(*before.Live.Fragments, liga), !changed);
    }
    EXPECT_NE(after.Leagues[2]->DataVersion, before.Leagues[2]->DataVersion);
    // Pages that do not show the season keep their forms.
    EXPECT_EQ(after.DonationPage->Forms.Forms, before.DonationPage->Forms.Forms);
    // What clients receive equals a full build's, byte for byte.
    const Answers full = LoadAnswers(files, {}, Base);
    for (const std::string& target : Targets()) {
        SCOPED_TRACE(target);
        const Reply incremental = Ask(after, target, "gzip, br");
        const Reply fresh = Ask(full, target, "");
        EXPECT_EQ(test::Decoded(incremental), fresh.Body);
    }
}

TEST(LaterForms, TheStoreBuildsItsAnswersOnceAndKeepsThemForTheAddress) {
    const AnswerStore store(test::ShippedDataFolder());
    const std::shared_ptr<const Answers> first = store.Current();
    EXPECT_EQ(store.Current(), first); // built once, not on every look
    AnswerStore addressed(test::ShippedDataFolder());
    addressed.SetBaseAddress(std::string(Base));
    const std::shared_ptr<const Answers> answers = addressed.Current();
    ASSERT_TRUE(answers->Live.Fragments);
    EXPECT_EQ(answers->Live.Fragments->Base(), Base);
    // Setting the same address again takes every league over.
    const std::shared_ptr<const CodedForms> forms = answers->Leagues[0]->Forms.Forms;
    addressed.SetBaseAddress(std::string(Base));
    EXPECT_EQ(addressed.Current()->Leagues[0]->Forms.Forms, forms);
    EXPECT_TRUE(addressed.Current()->Live.Fragments->SharesLeague(*answers->Live.Fragments, 0));
}

} // namespace
} // namespace vrk
