#pragma once
// A person's name as the government's files take it: SEFIP (record 30 and its list of errors),
// RAIS (record 2), DIRF (BPFDEC and INFPA), CAGED (record C) and MANAD (K050) all write a worker's
// or a beneficiary's name through this one fold, so that a person is spelled alike in every file
// and no file carries a character another refuses.

#include <QString>

// Capitals without accents (maiusculasSemAcento: "Íñigo" gives "INIGO", "Müller" "MULLER"); a hyphen
// parts the words it joined ("Del-Rei" gives "DEL REI"); every other character that is not a letter
// A-Z or a blank is dropped, the apostrophe, digits and signs included ("D'Ávila" gives "DAVILA");
// one blank between words, none at either end. Any other character beyond ASCII ("º", "Ø" ...),
// which the accent fold turns into a blank, parts words as a blank does.
QString nomePessoaArquivo(const QString& nome);
