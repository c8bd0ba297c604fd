#pragma once
// The return modes that turn a file's lines into deductions of one event in the normal payroll
// of the latest competence: the consignment instalments of Banco do Brasil, Caixa and Cruzeiro
// do Sul, the ABC card and ABS dental-plan deductions, and an event in a ";" file.
//
// A run checks the event (it must exist and be a deduction), reads and checks the whole file
// (a bad line is named and nothing changes), refuses a closed payroll, asks before replacing
// the event's rows, matches every line against the bonds and persons read once, and writes the
// pay rows (and, for the two banks, RETORNO_MARGEM and the not-imported list "bin/temp.txt")
// in one transaction, committed at the end or rolled back whole.

#include "bank/RetornoBanco.h"

#include <QString>

#include <optional>

namespace bank {

// Runs one of the six modes (ConsigBB, ConsigCEF, ConsigCruzSul, ComVoce, DescAbs,
// ImportaEveCsv) over the competence `ano`/`mes` (empty: no pay rows at all).
std::optional<ListagemRetorno> importarDescontos(const AmbienteRetorno& amb, const PedidoRetorno& pedido,
                                                 const QString& ano, const QString& mes);

bool ehModoDesconto(returns::ModoRetorno modo);

// "Nenhum evento ..." and its kin: the event's columns the pay rows copy, or none with the
// message shown (titled "Zevor Ozoze").
struct EventoDesconto
{
    qint64 codigo = 0;
    QString tipo;
    QString operacao;
    QString fixo;
    QString cprov;
};
std::optional<EventoDesconto> verificaEventoDesconto(db::Transaction& tx, data::MessageSink& mensagens,
                                                     const QString& codigo);

// One summary line: registration filled to 8 (with `preenchimento`), name to 31, the CPF to
// 12 (none: no column), the reference and a blank (none: no column), the amount right-aligned
// to 11 and a blank, the status filled to 15 ("Margem inferior a 30%" as it is). Filling never
// cuts.
QString montaLinhaResumo(const QString& matricula, QChar preenchimento, const QString& nome,
                         const std::optional<QString>& cpf, const std::optional<QString>& referencia,
                         sys::Currency valor, const QString& status);

} // namespace bank
