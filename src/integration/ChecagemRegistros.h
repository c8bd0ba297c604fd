#pragma once
// Checks of the records the court's SIM files are assembled from: a public
// agent (AP) and a remuneration item (IR). Each returns its findings in
// order, messages as the operator reads them; no check refuses the record.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace integration {

// The record's texts by column name; a column absent from the map is empty.
using RegistroTexto = QHash<QString, QString>;

struct ChecagemAgente
{
    QStringList mensagens;
    bool limparPis = false;   // COD_PIS is emptied before the post (TP_PIS "3")
};

ChecagemAgente checarAgente(const RegistroTexto& r);

// The same checks over a record read through `campo`: a column's text by its name (empty for a
// column the record does not have), so a record set's current record is checked in place.
using LerCampo = std::function<QString(const char* coluna)>;
ChecagemAgente checarAgentePorCampo(const LerCampo& campo);

// How many active events carry the court code (characters 2 to 4 of COD_ITR).
using ContaCodigoTcm = std::function<int(const QString& codigoTcm)>;
QStringList checarItemRemuneracao(const RegistroTexto& r, const ContaCodigoTcm& contar);
QStringList checarItemPorCampo(const LerCampo& campo, const ContaCodigoTcm& contar);

} // namespace integration
