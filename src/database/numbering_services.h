#pragma once

// The numbering services of action 51: the document editors and the
// application services ask for a proposed document number.

namespace Network {

class TDBServer;

// Sub-action 1. Requires "documenttype", "documentdate", "seqnoprefix",
// "seqnosuffix" and "seqnopadding" (FAIL 7 before anything runs when one is
// missing), optionally "seriesdocumenttypes"; answers the next number under
// the template (catalogue kind 25) among the documents of the series
// as text, or NULL when the document type is no kind. A coded error of the
// query is answered as FAIL with its code.
void NextSeqNoFromTemplate(TDBServer& server);

// Sub-action 2. Requires "documenttype", optionally "seriesdocumenttypes";
// answers the number of the last stored document of the series (catalogue
// kind 24), or NULL when there is none.
void LastSeqNo(TDBServer& server);

}  // namespace Network
