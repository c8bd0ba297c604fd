#pragma once
// The answer a bank expects after its consignment file was imported: the instalments kept in
// RETORNO_MARGEM for the event and the latest competence, each marked deducted when a pay row of
// the bond, the event and the competence carries exactly its amount. Caixa: "CONSIG" + YYYYMM +
// ".txt", 150 columns, the bank's header turned into an answer, "01"/"02" details and one trailer
// per "3" line of the bank's file. Banco do Brasil: "CONSIG" + YYYYMM + ".rem", 240 columns,
// "00"/"H8" details. The files are written whole or not at all.

#include "bank/RetornoBanco.h"

#include <QString>

#include <optional>

namespace bank {

// 64 MB: the bank's answer to the consignment request has a line of a few hundred characters per
// person; a large entity's 100.000 persons make some 30 MB. It is read whole into memory.
inline constexpr qint64 kMaxBytesRespostaConsignacao = qint64(64) << 20;

struct PedidoResposta
{
    returns::ModoRetorno modo = returns::ModoRetorno::ConsigCEF; // ConsigCEF or ConsigBB
    QString arquivoBanco; // the bank's file that was imported
    QString pasta;        // where the answer goes (created when missing)
    QString evento;       // the event's code
};

// Writes the answer; its path, or none with the message shown ("Arquivo gerado com sucesso!"
// is the caller's to show).
std::optional<QString> gerarRespostaConsignacao(const AmbienteRetorno& amb, const PedidoResposta& pedido);

// Banco do Brasil answer for the rows of every event of the competence, written to `arquivo`,
// and the difference file with its two heading lines only.
std::optional<QString> gerarRespostaTodosEventosBB(const AmbienteRetorno& amb, const QString& arquivoBanco,
                                                   const QString& arquivo);

// "doc/Resumo Diferença de valores.txt" under the installation root: the registrations whose
// payroll amount of the event differs from the amount the bank sent.
std::optional<QString> gerarDiferencasBB(const AmbienteRetorno& amb, const QString& evento);

} // namespace bank
