// Writes the seed corpus of every fuzz target with the program's own
// writers, one small file per seed: make_fuzz_seeds <corpus folder>.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/zip_stream.h"
#include "framework/network/reply.h"
#include "framework/network/request.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/product.h"
#include "platform/textconv/csv.h"
#include "platform/translation/language_file.h"
#include "resources/embedded_resource.h"

namespace {

namespace fs = std::filesystem;

// The root of the corpus; main sets it from its argument before the first writer runs, and every
// path Put builds starts from it.
fs::path gRoot;

// Makes the target's folder if it is not there yet, then writes the seed, replacing a file of the
// same name. Binary mode matters: the seeds hold line breaks and zero bytes that must reach the
// disk unchanged.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(gRoot / target);
    std::ofstream(gRoot / target / name, std::ios::binary) << bytes;
}

// ZipStream packs the stream in place, so the bytes taken afterwards are the archive and not the
// input.
std::string Zipped(const std::string& bytes) {
    TMemoryStream stream(bytes);
    ZipStream(stream);
    return stream.Bytes();
}

// Builds up one storage step by step and saves it at several points, so the order of inserts and
// saves decides what each seed holds.
void DataFiles() {
    RegisterPartyClasses();
    RegisterCurrencyClasses();
    Dbstorage::TRunDatabase database;
    Dbstorage::TDBStorage& storage = database.Storage();
    // One save time for every seed, so that the seeds are the same bytes on
    // every run.
    const TDateTime savedAt = 45000.5;
    TMemoryStream empty;
    storage.SaveToStream(empty, false, savedAt);
    // Saved before the first insert, so this seed is an image without objects.
    Put("data_file", "empty.dat", empty.Bytes());

    TCustomer customer;
    customer.Name = u"Zakład Usługowy „Łąka” Sp. z o.o.";
    customer.Address = u"ul. Polna 1\r\n00-001 Warszawa";
    storage.Insert(customer);
    TProduct product;
    product.Name = u"Usługa transportowa";
    product.Unit = u"km";
    product.NetPrice = 12'3400;
    product.TaxRate = 23.0;
    storage.Insert(product);
    TCurrency currency;
    currency.IsoCode = u"EUR";
    currency.CurrentRate = 4.3125;
    storage.Insert(currency);
    // A deleted object leaves its id unused in the image.
    TCustomer deleted;
    deleted.Name = u"usunięty";
    storage.Insert(deleted);
    // The delete finds the object by its class and its id, so it can only follow the insert.
    storage.Delete(deleted.TypeId, deleted.Id);
    TMemoryStream image;
    storage.SaveToStream(image, false, savedAt);
    Put("data_file", "small.dat", image.Bytes());
    // A packed image that goes on beyond its last block with a mebibyte of
    // zeros.
    Put("data_file", "small-then-zeros.bck", Zipped(image.Bytes() + std::string(1 << 20, '\0')));
    // From here the stream is used for the packed form; the seed with trailing zeros has to take
    // the plain image before this call.
    storage.SaveToStream(image, true, savedAt);
    Put("data_file", "small.bck", image.Bytes());
    Put("zip", "data_file.zip", image.Bytes());
}

// The writer stays bound to one string, which is cleared between replies so that each seed holds a
// single reply.
void Replies() {
    std::string reply;
    Network::TReplyWriter writer(reply);
    writer.WriteOK();
    Put("reply", "ok", reply);
    reply.clear();
    writer.WriteText(u"1;Łąka\r\n2;Kowalski\r\n<meta>\r\nupdatedicts\r\n</meta>");
    Put("reply", "lines_meta", reply);
    reply.clear();
    writer.WriteXml(std::string_view("<list><item id=\"1\">Łąka &amp; syn</item></list>"));
    Put("reply", "xml", reply);
    reply.clear();
    writer.WriteFail(7, u"Brak klucza \"id\"");
    Put("reply", "fail", reply);
    // The string is not cleared after the failure reply, so this seed packs the same bytes as the
    // one before it.
    Put("reply", "zipped_fail", Zipped(reply));
}

void Requests() {
    Network::TRequest request;
    request.Add("action", u"51");
    request.Add("exaction", u"1");
    request.Add("date", u"2024-06-30");
    request.Add("time", u"12:30:15");
    request.Add("amount", u"-12.5");
    // A percent sign, an equals sign and a line break inside a value test how the writer keeps
    // fields apart; the next field covers an empty value.
    request.Add("note", u"100% płatne\r\nprzelewem a=b");
    request.Add("flag", u"");
    std::vector<std::string> lines;
    request.WriteLines(lines);
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    Put("request", "action51", bytes);
    lines.clear();
    request.WriteLines(lines, 2);
    bytes.clear();
    // These lines end in LF alone, while the first request seed ends them in CR LF.
    for (const std::string& line : lines)
        bytes += line + "\n";
    Put("request", "batch", bytes);
}

void CsvFiles() {
    const std::vector<std::vector<std::string>> records = {
        {"Nazwa", "Cena netto", "Stawka", "Jednostka"},
        {"Usługa; transport", "12,34", "23%", "km"},
        {"Towar \"A\"", "1 000,00", "zw", "szt."},
        {"Opis\r\nw dwóch liniach", "", "8", ""},
    };
    for (char separator : {';', ',', '\t'}) {
        // The separator itself is the first byte of the seed, ahead of the records. Some fields
        // contain a semicolon, a comma, quotes or a line break, so the encoder has to protect
        // them.
        std::string bytes(1, separator);
        for (const auto& record : records)
            bytes += textconv::CsvEncodeRecord(record, separator) + "\r\n";
        // The separator's character code goes into the name, which keeps a tab out of it:
        // separator_59, separator_44 and separator_9.
        Put("csv", std::string("separator_") + std::to_string(static_cast<int>(separator)), bytes);
    }
}

// text-bzip2.zip and text-stored.zip, entries packed by other methods, come
// from another ZIP writer and stay as committed.
void ZipFiles() {
    Put("zip", "empty.zip", Zipped(""));
    // A long run of one letter followed by UTF-8 text gives the packer both repeated and varied
    // bytes.
    Put("zip", "text.zip", Zipped(std::string(300, 'a') + "Łąka"));
}

void LanguageFiles() {
    // The head of the embedded English file, cut at a line end.
    const std::string_view english = *resources::EmbeddedResource("lang/en.lng");
    // The search starts at offset 1500 and relies on a line end after it. With one at 1520, the
    // seed is 1522 bytes long, as the cut keeps the CR LF.
    const size_t cut = english.find("\r\n", 1500);
    Put("language_file", "en_head.lng", std::string(english.substr(0, cut + 2)));

    translation::TLanguageFile file;
    const int head = file.AddSection("HEAD");
    file.AddValue(head, "Symbol", "PL");
    const int window = file.AddSection("TMainWnd");
    // The value names the section added first; AddSection returns the index that AddValue needs,
    // so a section is added before its values.
    file.AddValue(window, "$include", "HEAD;");
    file.AddValue(window, "Caption", "Faktura #1 – „cudzysłów”");
    Put("language_file", "written.lng", file.Serialize());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    // Has to precede the writers, which share no other state and could run in any order.
    gRoot = argv[1];
    DataFiles();
    Replies();
    Requests();
    CsvFiles();
    ZipFiles();
    LanguageFiles();
    return 0;
}
