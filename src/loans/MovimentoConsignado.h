#pragma once
// The loan partners' monthly movement files: one instalment to deduct per line, in one of four
// fixed-width layouts. Reading is pure (no database), line by line, so that the whole file is
// checked before anything is written.
//
// Every field is cut from the line on its own (fields of a layout overlap); a field beyond the
// end of a short line reads empty. Codes and amounts that are not numbers are line errors
// ("Linha 7: ..."); the caller shows them all and writes nothing.

#include "platform/system/Currency.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace loans {

enum class LayoutMovimento {
    Nenhum,      // no layout chosen yet
    Zetra,
    QuantumWeb,
    Genp,
    BancoPara,
    GenpAntigo,  // the older GENP columns (name 2-43, total 155-170, no dates, no product)
};

// A row's situation.
inline constexpr QChar kSituacaoLida = u'N';
inline constexpr QChar kSituacaoImportada = u'I';
inline constexpr QChar kSituacaoRejeitada = u'R';

// One instalment read from the file (and, after the import, its outcome).
struct ParcelaConsignada
{
    qint64 linha = 0;             // line of the file (from 1)
    QString matricula;
    QString nome;
    QString nrParcela;            // number of this instalment, as read
    QString parcelas;             // number of instalments, as read
    QString cpf;
    sys::Currency valorDescto;
    std::int64_t cdProvento = 0;  // the event stored
    std::int64_t eventoChecado = 0; // the event validated
    QChar situacao = kSituacaoLida;
    QString motivo;
    QString erroValidacao;        // each error ended by "\r"
    QString nomeEve;              // the event's name, cut to 20
    QString contrato;
    sys::Currency valorTotal;
    QString produto;
    QString primeiroDescontoFolha;
    QString dataVencPrimeiraParcela;
    QString dataAverbacao;

    // REF of the pay row: "nr/parcelas", none when either is "000".
    std::optional<QString> ref() const;
};

// What one line of the file gives.
struct LinhaMovimento
{
    enum class Tipo { Ignorada, Cabecalho, Parcela, Erro };
    Tipo tipo = Tipo::Ignorada;
    QString competencia;          // of a header (positions 77-82)
    ParcelaConsignada parcela;    // of an instalment
    QString erro;                 // of a line that cannot be read (without "Linha n: ")
};

// Reads one line of the layout. Quantum Web and Zetra: "H" header, "D" instalment, others
// ignored; GENP: "D" instalment, others ignored; Banco do Pará: every line an instalment.
LinhaMovimento lerLinhaMovimento(LayoutMovimento layout, const QString& texto, qint64 numero);

// The event code a line names for the return file's event pass ("D" lines; Quantum Web
// 29-34, Zetra 78-81, GENP 76-81); none for other lines, an error text when it is no number.
struct EventoDaLinha
{
    std::optional<std::int64_t> codigo;
    QString erro;
};
EventoDaLinha eventoDaLinha(LayoutMovimento layout, const QString& texto);

// Amounts as the layouts write them; none when the text is not such an amount.
// Brazilian form: "1.234,56", "1234,56", "12" (thousands by "." in groups of three).
std::optional<sys::Currency> valorBrasileiro(const QString& texto);
// With a decimal point: "1234.56", "12".
std::optional<sys::Currency> valorComPonto(const QString& texto);

// ------------------------------------------------------------------ events

// An event of the register as the validation reads it (PROVENTOS).
struct EventoCadastro
{
    std::int64_t codigo = 0;
    QString nome;
    QString cprov;
    QString operacao;
    QString tipo;
    QString valorFixo;
    QString fixo;
};

// One distinct event met in the file (cdsEventos), with its errors ("\r" after each).
struct EventoArquivo
{
    std::int64_t codigo = 0;
    QString nome;
    QString erroValidacao;
    EventoCadastro cadastro;
};

inline const QString kMsgEventoCategoria =
    QStringLiteral("O evento deve pertencer à categoria PD - Proventos e Despesas Simples");
inline const QString kMsgPercentualValorFixoSim =
    QStringLiteral("Em eventos com tipo de operação PERCENTUAL o campo VALOR FIXO deve ser SIM.");
inline const QString kMsgPercentualDoisPorCento =
    QStringLiteral("Consignações com tipo de operação PERCENTUAL não podem ultrapassar 2%.");
inline const QString kMsgPercentualValorFixoNao =
    QStringLiteral("Consignações com tipo de operação PERCENTUAL o campo VALOR FIXO deve ser NÃO.");
inline const QString kMsgEventoDesconto = QStringLiteral("O evento dever ser um desconto.");

// Validates the events of the rows in order, each event once with the first row naming it; the
// 2 % rule of GENP and Banco do Pará is judged on every row of a percentage event, its message
// once per event. `buscar` reads an event of the register (none when it does not exist: every
// row naming it gets "Evento inexistente n"). Sets each row's NOME_EVE.
template <class Buscar>
std::vector<EventoArquivo> validarEventos(LayoutMovimento layout, std::vector<ParcelaConsignada>& parcelas,
                                          Buscar&& buscar);

// The list box's item: the code filled to 5 with "0", " - ", the name.
QString itemEvento(const EventoArquivo& e);

// Whether the rows or the events hold an error.
bool temInconsistencias(const std::vector<ParcelaConsignada>& parcelas, const std::vector<EventoArquivo>& eventos);

namespace detail {
void validarEvento(LayoutMovimento layout, EventoArquivo& e, const ParcelaConsignada& primeira);
bool excedeDoisPorCento(LayoutMovimento layout, const EventoCadastro& e, const ParcelaConsignada& p);
void marcarDoisPorCento(EventoArquivo& e);
} // namespace detail

template <class Buscar>
std::vector<EventoArquivo> validarEventos(LayoutMovimento layout, std::vector<ParcelaConsignada>& parcelas,
                                          Buscar&& buscar)
{
    std::vector<EventoArquivo> eventos;
    std::vector<std::int64_t> inexistentes;
    for (ParcelaConsignada& p : parcelas) {
        EventoArquivo* e = nullptr;
        for (EventoArquivo& x : eventos)
            if (x.codigo == p.eventoChecado)
                e = &x;
        if (!e) {
            bool jaInexistente = false;
            for (std::int64_t c : inexistentes)
                jaInexistente = jaInexistente || c == p.eventoChecado;
            const std::optional<EventoCadastro> cad = jaInexistente ? std::nullopt : buscar(p.eventoChecado);
            if (!cad) {
                if (!jaInexistente)
                    inexistentes.push_back(p.eventoChecado);
                p.erroValidacao += QStringLiteral("Evento inexistente %1\r").arg(p.eventoChecado);
                continue;
            }
            EventoArquivo novo;
            novo.codigo = p.eventoChecado;
            novo.nome = cad->nome;
            novo.cadastro = *cad;
            detail::validarEvento(layout, novo, p);
            eventos.push_back(std::move(novo));
            e = &eventos.back();
        } else if (detail::excedeDoisPorCento(layout, e->cadastro, p)) {
            detail::marcarDoisPorCento(*e);
        }
        p.nomeEve = e->nome.left(20);
    }
    return eventos;
}

} // namespace loans
