// The e-mail sender's work before the transfer: encoding a message with a
// 10 MB attachment (target under 100 ms) and the tag markup of a 100 KB body
// to HTML (target under 50 ms).

#include <benchmark/benchmark.h>

#include <random>

#include "output/emailer/emailer.h"
#include "platform/mail/mime_message.h"
#include "shell/settings/message_templates.h"

namespace {

// Both benchmarks build their input once, ahead of the timed loop, so the figures cover the calls
// to EncodeMessage and MarkupToHtml and not the making of the attachment or the body. The same
// message or body is read again in each iteration, and its result is a fresh string. DoNotOptimize
// keeps the compiler from dropping a result that nothing else uses.
void EncodeMessageWith10MbAttachment(benchmark::State& state) {
    std::mt19937_64 generator(7);
    std::string pdf(10 * 1000 * 1000, '\0');
    // The fixed seed gives the same bytes in every run; each draw is cut to its low byte.
    for (char& c : pdf)
        c = static_cast<char>(generator());
    mail::TMimeMessage message;
    message.From = {"Biuro Żółw", "biuro@firma.pl"};
    message.To = {"", "klient@example.com"};
    message.Subject = "Faktura VAT 1/2026 – zażółć gęślą jaźń";
    message.MessageId = mail::MakeMessageId("biuro@firma.pl");
    message.Date = mail::CurrentDateText();
    message.HtmlBody = std::string(20000, 'x');
    message.Attachments.push_back({"Faktura 1_2026.pdf", "application/pdf", pdf});
    for (auto _ : state) {
        std::string encoded = mail::EncodeMessage(message);
        benchmark::DoNotOptimize(encoded.data());
    }
}
BENCHMARK(EncodeMessageWith10MbAttachment)->Unit(benchmark::kMillisecond);

void MarkupToHtmlOf100KbBody(benchmark::State& state) {
    TMessageTemplates templates;
    AddBuiltInMessageTemplates(templates);
    const std::string& showcase = templates.getPointer(1)->Content;
    std::string body;
    // Whole copies are added, so the body may end past 100,000 bytes: a 3,000-byte text takes 34
    // passes and gives 102,068. The counter below reports the real size.
    while (body.size() < 100 * 1000)
        body += showcase + "\r\n";
    Emailer::TEmailer emailer;
    emailer.FontFace = "Arial";
    emailer.FontSize = 10;
    for (auto _ : state) {
        std::string html = emailer.MarkupToHtml(body);
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(MarkupToHtmlOf100KbBody)->Unit(benchmark::kMillisecond);

}  // namespace
