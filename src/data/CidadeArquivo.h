#pragma once
// The name of a city as the government's fixed-width files take it (SEFIP's
// responsible party and company records, RAIS's declarant and establishment
// records): one rule for every such field, so that the records of one file
// never spell the same city two ways.

#include <QString>

// Capitals without accents (maiusculasSemAcento); every character that is not
// a letter A-Z, a digit or a blank becomes a blank, so the words a hyphen or an
// apostrophe joined stay apart ("São João del-Rei" gives "SAO JOAO DEL REI",
// "Pau D'Arco" gives "PAU D ARCO"); blanks single and none at either end.
QString cidadeArquivo(const QString& cidade);
