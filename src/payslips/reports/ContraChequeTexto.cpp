/*
 * Turns ordered payslip rows into printed text pages through a control break:
 * imprimirContraChequesTexto watches a key built from each row and closes and opens a payslip when
 * it changes. Impressao holds the payslip being printed; abrir resets its state and prints the
 * heading, evento prints one row and adds to the totals, fechar prints the foot. Those three must
 * run in that order, because vertical position is only the sum of the lines printed and skipped so
 * far. Values that don't come from the rows arrive through LeiturasTexto, which leiturasTexto
 * binds to a FigurasContraCheque.
 */
#include "payslips/reports/ContraChequeTexto.h"

#include "payslips/FigurasContraCheque.h"
#include "payslips/MensagensContraCheque.h"
#include "payslips/reports/ContraChequeComum.h"
#include "platform/report/Format.h"


namespace payslips::reports {

namespace {

const QString kMascara = QStringLiteral("###,###,##0.00");
// Lines reserved for events; fechar pads up to this count so that the totals land on the same form
// line for short payslips.
constexpr int kAreaEventos = 30;

// A value cut to `corte` characters (-1: never cut) and filled with blanks on the
// right to `largura`; filling never cuts.
QString campo(const QString& valor, int corte, int largura)
{
    // The cut comes before the fill, so a result longer than `largura` occurs when `corte` is
    // negative or greater than `largura`.
    return (corte < 0 ? valor : valor.left(corte)).leftJustified(largura, u' ', false);
}

// An amount right-aligned by blanks on the left to `largura`; a wider amount is kept whole.
QString valor(sys::Currency v, int largura)
{
    // With width 10, 1234.5 becomes "1.234,50" after two blanks.
    return report::formatNumber(v, kMascara).rightJustified(largura, u' ', false);
}

// Column widths and cuts, in characters, where the two forms differ; widths common to both are
// written in the print calls. The initialisers below are positional, so the field order matters.
struct Geometria
{
    int margemLinha9;
    int largRg;
    int largConta, corteConta;
    int largCargo;
    int largCodigo, corteNome;
    int largValor;
    int largLiquido;
};

constexpr Geometria kModelo4{6, 13, 13, 13, 22, 6, 20, 10, 14};
// The account's cut (20) exceeds its width (15): a longer account runs past its column, which is
// harmless to alignment because it is the last field of its line.
constexpr Geometria kModelo5{13, 18, 15, 20, 32, 7, 19, 16, 18};

// Keeps `doc`, `leituras` and `opcoes` by reference, so they must outlive it.
class Impressao
{
public:
    Impressao(textprint::TextDocument& doc, const LeiturasTexto& leituras, const OpcoesTexto& opcoes)
        : m_doc(doc), m_leituras(leituras), m_opcoes(opcoes),
          m_modelo5(opcoes.modelo == ModeloTexto::Modelo5), m_g(m_modelo5 ? kModelo5 : kModelo4)
    {
        // These three texts hold for the whole run; evento adds the vacation period to a copy.
        m_contexto.adicionalNoturno = leituras.adicionalNoturno;
        m_contexto.falta = leituras.falta;
        m_contexto.d13Salario = leituras.d13Salario;
        if (opcoes.variante)
            m_variante = *opcoes.variante;
        else if (opcoes.porCompetencia)
            m_variante = VarianteReferencia::TextoFuncionario;
        else
            m_variante = m_modelo5 ? VarianteReferencia::TextoModelo5 : VarianteReferencia::TextoModelo4;
    }

    // Year, month, payroll type and person are copied here because fechar needs them when the loop
    // has already moved to another payslip's row.
    void abrir(const LinhaCC& l)
    {
        // Breaking before each payslip except the first leaves no blank page at either end of the
        // run.
        if (m_impressos > 0)
            m_doc.newPage();
        ++m_impressos;
        m_aberto = true;
        m_eventos = 0;
        m_creditos = m_debitos = sys::Currency();
        m_ano = l.t("ANO");
        m_mes = l.t("MES");
        m_tipoFolha = l.t("TIPOFOLHA");
        m_pessoa = l.i("CD_FUNCIONA").value_or(0);
        cabecalho(l);
    }

    // Prints one row as an event and adds its amount to the credits or the debits that fechar
    // prints.
    void evento(const LinhaCC& l)
    {
        const LinhaReferencia lr = linhaReferencia(l);
        // A copy for each event, so a vacation period found for one row can't reach the next.
        ContextoReferencia c = m_contexto;
        // The vacation is looked up just for a "UT" row whose REF is null or blank.
        if (lr.cprov == u"UT" && (!lr.ref || lr.ref->trimmed().isEmpty()) && m_leituras.ferias)
            c.ferias = m_leituras.ferias(l.t("ANO"), l.t("MES"), l.t("MATRICULA"));
        const QString ref = textoReferencia(lr, c, m_variante);

        // Whatever is not "P" counts as a debit and is read from TOTAL_DSP; a null amount prints
        // and adds as zero.
        const bool credito = l.t("TIPOPROV") == u"P";
        const sys::Currency quantia = l.m(credito ? "TOTAL_PRO" : "TOTAL_DSP").value_or(sys::Currency());
        (credito ? m_creditos : m_debitos) += quantia;
        // The sign follows the amount directly. In model 4 the line is 6 + 20 + 1 + 5 + 10 + 1 =
        // 43 characters, in model 5 it is 7 + 19 + 1 + 5 + 16 + 1 = 49.
        m_doc.print(0, campo(l.t("COD_PROV"), 6, m_g.largCodigo) + campo(l.t("NPROV"), m_g.corteNome, m_g.corteNome)
                           + u' ' + campo(ref, 5, 5) + valor(quantia, m_g.largValor) + (credito ? u'+' : u'-'));
        ++m_eventos;
    }

    void fechar()
    {
        // Makes the call harmless before the first payslip, after a skipped one and at the end of
        // an empty run.
        if (!m_aberto)
            return;
        m_aberto = false;
        // With 12 events 18 lines are skipped; with 30 or more, none.
        if (m_eventos < kAreaEventos)
            m_doc.newLine(kAreaEventos - m_eventos);
        m_doc.newLine(m_modelo5 ? 2 : 1);
        m_doc.print(0, valor(m_creditos, 12) + u' ' + valor(m_debitos, 15) + u' '
                           + valor(m_creditos - m_debitos, m_g.largLiquido));
        m_doc.newLine(1);
        // Model 5 prints an empty line here, so the birthday line keeps its distance from the
        // totals in both models.
        if (m_modelo5)
            m_doc.print(0, QString());
        else
            m_doc.print(0, m_leituras.mensagem ? m_leituras.mensagem(m_ano, m_mes, m_tipoFolha) : QString());
        m_doc.print(0, aniversario() ? QStringLiteral("Nós te desejamos um feliz aniversário.") : QString());
        m_doc.newLine(2);
    }

    int impressos() const { return m_impressos; }
    bool aberto() const { return m_aberto; }

private:
    void cabecalho(const LinhaCC& l)
    {
        const QDate admissao = l.data("DAT_ADMISS");
        m_doc.newLine(8);
        m_doc.print(0, QString(m_g.margemLinha9, u' ') + campo(l.t("CD_ORGAO"), 8, 8) + campo(l.t("MATRICULA"), -1, 10)
                           + campo(m_mes + u'/' + m_ano, -1, 11)
                           + campo(admissao.isValid() ? admissao.toString(QStringLiteral("dd/MM/yy")) : QString(), -1, 9));
        m_doc.newLine(2);
        m_doc.print(0, campo(l.t("NFUNC"), 30, 31) + campo(l.t("RG"), 13, m_g.largRg));
        m_doc.newLine(1);
        if (m_modelo5)
            m_doc.print(0, campo(l.t("NSETOR"), 28, 30) + u' ' + campo(l.t("VNOME"), 13, 13));
        else
            m_doc.print(0, campo(l.t("LNOME"), 30, 30) + u' ' + campo(l.t("VNOME"), 13, 13));
        m_doc.newLine(2);
        m_doc.print(0, campo(l.t("AGENCIA"), 22, 22) + QString(9, u' ') + campo(l.t("CONTA"), m_g.corteConta, m_g.largConta));
        m_doc.newLine(m_modelo5 ? 2 : 1);
        m_doc.print(0, campo(l.t("CNOME"), 21, m_g.largCargo) + campo(l.t("ONOME"), 21, 22));
        m_doc.newLine(m_modelo5 ? 4 : 5);
    }

    // Compares the birth month with the payslip's month, not today's. "03" converts to 3; a month
    // that isn't a number converts to 0 and matches nothing.
    bool aniversario() const
    {
        if (!m_leituras.nascimento)
            return false;
        const QDate nascimento = m_leituras.nascimento(m_pessoa);
        return nascimento.isValid() && nascimento.month() == m_mes.toInt();
    }

    textprint::TextDocument& m_doc;
    const LeiturasTexto& m_leituras;
    const OpcoesTexto& m_opcoes;
    // Must stay declared before m_g, whose initialiser reads it.
    const bool m_modelo5;
    const Geometria m_g;
    VarianteReferencia m_variante;
    ContextoReferencia m_contexto;

    int m_impressos = 0;
    bool m_aberto = false;
    int m_eventos = 0;
    sys::Currency m_creditos, m_debitos;
    QString m_ano, m_mes, m_tipoFolha;
    std::int64_t m_pessoa = 0;
};

} // namespace

LeiturasTexto leiturasTexto(FigurasContraCheque& figuras)
{
    LeiturasTexto l;
    l.adicionalNoturno = figuras.adicionalNoturno();
    l.falta = figuras.falta();
    l.d13Salario = figuras.d13Salario();
    // The lambdas capture this pointer by value; capturing the local `l` or `f` by reference would
    // dangle after the return.
    FigurasContraCheque* f = &figuras;
    l.nascimento = [f](std::int64_t pessoa) {
        const std::optional<DadosPessoa> p = f->pessoa(pessoa);
        // An unknown person gives an invalid date, which aniversario takes as no birthday.
        return p ? p->nascimento : QDate();
    };
    l.ferias = [f](const QString& ano, const QString& mes, const QString& matricula) {
        return f->ferias(ano, mes, matricula);
    };
    // The competence's message of lowest CODIGO, whatever else it names.
    l.mensagem = [f](const QString& ano, const QString& mes, const QString& tipo) {
        const std::vector<MensagemCC>& todas = f->mensagens(ano, mes, tipo);
        return todas.empty() ? QString() : todas.front().mensagem;
    };
    return l;
}

void prepararDocumentoTexto(textprint::TextDocument& doc)
{
    doc.title = QStringLiteral("Impressão de Contracheques");
    doc.pitch = textprint::Pitch::Cpi10;
    doc.spacing = textprint::LineSpacing::Lpi8;
    doc.formLength = 64;
    // Page breaks come from abrir alone, so a payslip with extra events isn't split by the
    // document.
    doc.autoNewPage = false;
}

// A column newly read by abrir, evento or cabecalho has to be added here too.
QStringList colunasTexto()
{
    return {QStringLiteral("MATRICULA"), QStringLiteral("CD_FUNCIONA"), QStringLiteral("ANO"), QStringLiteral("MES"),
            QStringLiteral("TIPOFOLHA"), QStringLiteral("TIPODECIMO"), QStringLiteral("CD_ORGAO"),
            QStringLiteral("DAT_ADMISS"), QStringLiteral("NFUNC"), QStringLiteral("RG"), QStringLiteral("LNOME"),
            QStringLiteral("NSETOR"), QStringLiteral("VNOME"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA"),
            QStringLiteral("CNOME"), QStringLiteral("ONOME"), QStringLiteral("COD_PROV"), QStringLiteral("NPROV"),
            QStringLiteral("CPROV"), QStringLiteral("REF"), QStringLiteral("QUANTIDADE"), QStringLiteral("BASE_CALCULO"),
            QStringLiteral("TIPOFALTA"), QStringLiteral("OPERACAO"), QStringLiteral("TIPOPROV"),
            QStringLiteral("TOTAL_PRO"), QStringLiteral("TOTAL_DSP")};
}

// Rows with equal keys must be adjacent: a key that returns after another one starts a new
// payslip.
int imprimirContraChequesTexto(textprint::TextDocument& doc, const report::DataSource& linhas,
                               const LeiturasTexto& leituras, const OpcoesTexto& opcoes,
                               const report::Progress* progresso)
{
    Impressao imp(doc, leituras, opcoes);
    int numero = 0; // payslips met so far, printed or skipped
    QString chave;
    for (int r = 0; linhas.hasRow(r); ++r) {
        // Progress is reported at row 0 and then every 64 rows, so a stop takes effect within 64
        // rows.
        if (progresso && r % 64 == 0 && !progresso->go(r, linhas.expectedRows()))
            throw report::Cancelled();
        const LinhaCC l{linhas, r};
        QString k = l.t("MATRICULA");
        // Registration 12 in month "03" of 2024 gives "12|202403"; the bar keeps the
        // registration's digits apart from the year's.
        if (opcoes.porCompetencia)
            k += u'|' + l.t("ANO") + l.t("MES");
        // The test for row 0 is needed because an empty first key would equal the initial `chave`.
        if (r == 0 || k != chave) {
            chave = k;
            ++numero;
            imp.fechar();
            // With aPartirDe 3, payslips 1 and 2 are counted but not opened, so their rows pass
            // without printing; 0 and 1 both print from the first.
            if (numero >= opcoes.aPartirDe)
                imp.abrir(l);
        }
        if (imp.aberto())
            imp.evento(l);
        linhas.release(r);
    }
    imp.fechar();
    // The answer is ignored here, since the printing is already complete.
    if (progresso)
        progresso->go(linhas.rowCount(), linhas.expectedRows());
    return imp.impressos();
}

textprint::TextDocument contraChequesTexto(const report::DataSource& linhas, FigurasContraCheque& figuras,
                                           const OpcoesTexto& opcoes, const report::Progress* progresso)
{
    textprint::TextDocument doc;
    prepararDocumentoTexto(doc);
    // The temporary readings live until this call ends, which is as long as Impressao refers to
    // them.
    imprimirContraChequesTexto(doc, linhas, leiturasTexto(figuras), opcoes, progresso);
    return doc;
}

} // namespace payslips::reports
