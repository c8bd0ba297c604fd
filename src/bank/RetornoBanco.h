#pragma once
// The run of the return-file reader: the file read and checked through the text-file
// reader, the latest competence present in the pay rows, the branch of the mode, and the
// listing it gives. A branch that writes checks the whole file first and writes nothing
// when a line is bad; its writes are one transaction, committed (retaining) at its end or
// rolled back whole.
//
//   bank::AmbienteRetorno amb{&dm.VADIravid, &sink, operador, raiz, gate, pergunta};
//   if (auto l = bank::executarRetorno(amb, {ModoRetorno::PagamentoBB, caminho}))
//       imprimir(bank::documentoRetorno(bank::clienteRetorno(dm.VADIravid), *l));

#include "bank/RetornoListagem.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace bank {

// 256 MB: a bank's return has a line of 240 or 400 characters per record and two or three
// records per payment; a large entity's 100.000 credits make some 75 MB.
inline constexpr qint64 kMaxBytesRetornoBanco = qint64(256) << 20;

struct AmbienteRetorno
{
    db::Transaction* tx = nullptr;        // required: the main transaction
    data::MessageSink* mensagens = nullptr; // required
    QString usuario;                      // the operator's login (USUARIO of the pay rows)
    QString raiz;                         // installation root: the failure log of the PASEP answer
    // Asks a right on a permission code; a refusal is announced by whoever answers.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    // A Yes/No question titled "Atenção"; true only for Yes.
    std::function<bool(const QString& texto)> perguntar;
    // After each line: its count and the lines in all.
    std::function<void(qint64 atual, qint64 maximo)> progresso;
    std::function<QDate()> hoje;          // empty: today
    // The deduction modes of the two banks: one comparison row per instalment (the name and
    // CPF of the register, or of the line, and the amount), for the comparison report.
    std::function<void(const QString& nome, const QString& cpf, sys::Currency valor)> comparacao;
};

struct PedidoRetorno
{
    returns::ModoRetorno modo = returns::ModoRetorno::PagamentoBB;
    QString arquivo;         // full path of the file
    QString evento;          // the pay event's code typed ("PASEPFOPAG")
    QString nomeEvento;      // its name as shown
    bool somenteAtivos = false; // "Importar somente ativos"
    bool criticarMargem = false; // "Criticar Teto Margem": instalments above 30% of the net
    bool fopagAntigo = false;    // PASEP FOPAG answer in the older layout (CPF at positions 11-21)
};

// The modes whose branch is built here (and ANALISECONSIGBB, which has none).
bool modoDisponivel(returns::ModoRetorno modo);

// Runs the mode. The listing to print, or none when the run stopped (its message shown).
std::optional<ListagemRetorno> executarRetorno(const AmbienteRetorno& amb, const PedidoRetorno& pedido);

// RAZAO_SOCIAL of the entity in use (ENT_PADRAO 'S'); empty without one.
QString clienteRetorno(db::Transaction& tx);

// "Log" + DDMM + "AA00.tbq": the failure log of the PASEP answer, one a day.
QString nomeLogPasep(const QDate& dia);

} // namespace bank
