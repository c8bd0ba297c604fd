#include "reports/listings/FolhaTXT.h"

#include "data/FiltroFolha.h"
#include "reports/listings/FolhaLotacao.h"
#include "platform/report/Format.h"

namespace listings {

namespace {
namespace folhatxt_impl {

const QString kMascara = QStringLiteral("###,###,##0.00");

QString valor(sys::Currency v) { return report::formatNumber(v, kMascara); }

// The printer's clear-character mode: letters without their accents.
QString semAcentos(const QString& texto)
{
    return QString::fromLatin1(textprint::encode(texto, textprint::CodePage::Ascii));
}

} // namespace folhatxt_impl
} // namespace

Consulta consultaFolhaTXT(const OpcoesFolhaTXT& o)
{
    data::OpcoesFiltroFolha opcoes;
    opcoes.banco = o.banco.trimmed();
    opcoes.bancoDigitado = data::BancoDigitado::ComFiltroBasico;
    opcoes.soLiquido = true;
    opcoes.eventosZerados = false;
    const data::CondicaoFiltro f = data::filtroFolha(o.escolhas, opcoes, data::FiltroSobre::Folha);
    Consulta c;
    c.sql = QStringLiteral(
                "SELECT F.MATRICULA, FUNC.NOME AS NFUNC, O.NOME AS ONOME, S.NOME AS NSETOR, C.NOME AS CNOME, "
                "F.CD_PROVENTO AS COD_PROV, P.NOME AS NPROV, F.TIPOPROV, "
                "COALESCE(F.VL_TOTAL_PRO, 0) AS TOTAL_PRO, COALESCE(F.VL_TOTAL_DSP, 0) AS TOTAL_DSP, VF.DAT_ADMISS, "
                "(SELECT FIRST 1 FT.NUM_EXPED FROM FUNCIONARIO_TCMCE FT WHERE FT.MATRICULA = F.MATRICULA "
                "ORDER BY FT.CODIGO) AS NR_CONTRATO")
          + origemFolhaLotacao()
          + f.sql + QStringLiteral(" ORDER BY ");
    switch (o.ordem.unicode()) {
    case u'2': break;
    case u'3': c.sql += QStringLiteral("VF.DAT_ADMISS, "); break;
    case u'4': c.sql += QStringLiteral("NR_CONTRATO, "); break;
    default: c.sql += QStringLiteral("FUNC.NOME, "); break;
    }
    c.sql += QStringLiteral("F.MATRICULA, P.TIPO, P.ORDEM");
    c.params = f.params;
    return c;
}

QString nomeTipoFolhaTXT(const QString& tipoFolha)
{
    switch (tipoFolha.isEmpty() ? u'\0' : tipoFolha.at(0).unicode()) {
    case u'N': return QStringLiteral("NORMAL");
    case u'C': return QStringLiteral("COMPLEMENTAR");
    case u'D': return QStringLiteral("DÉCIMO TERCEIRO");
    case u'P': return QStringLiteral("PAGAMENTO PASEP");
    case u'A': return QStringLiteral("ADIANTAMENTO DE SALÁRIO");
    case u'F': return QStringLiteral("ADIANTAMENTO DE FÉRIAS");
    case u'O': return QStringLiteral("COMPLEMENTAR 2");
    default: return QString();
    }
}

QString FolhaTXT::titulo(const QString& mes, const QString& ano, const QString& tipoFolha)
{
    return QString(21, u' ') + (mes + u'/' + ano).leftJustified(11) + nomeTipoFolhaTXT(tipoFolha).rightJustified(15);
}

QStringList FolhaTXT::cabecalho(const LinhaFolhaTXT& l)
{
    return {QStringLiteral("MATRÍCULA: ") + l.matricula.leftJustified(10),
            QStringLiteral("NOME:      ") + l.nome.left(30).leftJustified(31),
            QStringLiteral("ÓRGÃO:     ") + l.orgao.left(30).leftJustified(31),
            QStringLiteral("SETOR:     ") + l.setor.left(28).leftJustified(31),
            QStringLiteral("CARGO:     ") + l.cargo.left(28).leftJustified(31)};
}

QString FolhaTXT::evento(const LinhaFolhaTXT& l)
{
    using namespace folhatxt_impl;
    return l.evento.left(6).rightJustified(4, u'0') + QString(7, u' ') + l.nomeEvento.left(19).leftJustified(19)
           + u' ' + QString(5, u' ') + (l.credito ? u'+' : u'-') + valor(l.valor).rightJustified(10);
}

QStringList FolhaTXT::totais(sys::Currency creditos, sys::Currency debitos)
{
    using namespace folhatxt_impl;
    return {QStringLiteral("BRUTO:     ") + valor(creditos).leftJustified(12),
            QStringLiteral("DESCONTOS: ") + valor(debitos).leftJustified(12),
            QStringLiteral("LÍQUIDO:   ") + valor(creditos - debitos).leftJustified(12)};
}

FolhaTXT::FolhaTXT(textprint::StoredText& doc, const QString& mes, const QString& ano, const QString& tipoFolha)
    : m_doc(doc)
{
    escrever(titulo(mes, ano, tipoFolha));
}

void FolhaTXT::escrever(const QString& texto)
{
    using namespace folhatxt_impl;
    m_doc.print(0, semAcentos(texto));
}

void FolhaTXT::fecharVinculo()
{
    for (const QString& t : totais(m_creditos, m_debitos))
        escrever(t);
    escrever(QString(60, u'-'));
}

void FolhaTXT::linha(const LinhaFolhaTXT& l)
{
    if (m_primeiro || l.matricula != m_matricula) {
        if (!m_primeiro)
            fecharVinculo();
        m_primeiro = false;
        m_matricula = l.matricula;
        m_creditos = m_debitos = sys::Currency();
        for (const QString& t : cabecalho(l))
            escrever(t);
    }
    escrever(evento(l));
    (l.credito ? m_creditos : m_debitos) += l.valor;
}

void FolhaTXT::terminar()
{
    escrever(QString());
    if (!m_primeiro)
        fecharVinculo();
    escrever(QString());
    escrever(QString());
}

std::shared_ptr<textprint::StoredText> montarFolhaTXT(db::Transaction& tx, const OpcoesFolhaTXT& o)
{
    const Consulta c = consultaFolhaTXT(o);
    db::Query q(tx, c.sql);
    for (const auto& [nome, v] : c.params)
        q.bind(nome, v);
    q.execute();
    if (!q.next())
        return nullptr;

    auto texto = std::make_shared<textprint::StoredText>();
    textprint::StoredText& doc = *texto;
    doc.title = QStringLiteral("Folha em TXT");
    doc.pitch = textprint::Pitch::Cpi10;
    doc.spacing = textprint::LineSpacing::Lpi8;
    doc.formLength = 64;
    doc.autoNewPage = false; // continuous form: the printer feeds no page
    FolhaTXT folha(doc, o.escolhas.mes, o.escolhas.ano, o.escolhas.tipoFolha);
    const int iMatricula = q.columnIndex(QStringLiteral("MATRICULA"));
    const int iNome = q.columnIndex(QStringLiteral("NFUNC"));
    const int iOrgao = q.columnIndex(QStringLiteral("ONOME"));
    const int iSetor = q.columnIndex(QStringLiteral("NSETOR"));
    const int iCargo = q.columnIndex(QStringLiteral("CNOME"));
    const int iEvento = q.columnIndex(QStringLiteral("COD_PROV"));
    const int iNomeEvento = q.columnIndex(QStringLiteral("NPROV"));
    const int iTipo = q.columnIndex(QStringLiteral("TIPOPROV"));
    const int iPro = q.columnIndex(QStringLiteral("TOTAL_PRO"));
    const int iDsp = q.columnIndex(QStringLiteral("TOTAL_DSP"));
    do {
        LinhaFolhaTXT l;
        l.matricula = q.value(iMatricula).toString();
        l.nome = q.value(iNome).toString();
        l.orgao = q.value(iOrgao).toString();
        l.setor = q.value(iSetor).toString();
        l.cargo = q.value(iCargo).toString();
        l.evento = q.value(iEvento).toString();
        l.nomeEvento = q.value(iNomeEvento).toString();
        l.credito = q.value(iTipo).toString() == u"P";
        l.valor = q.value(l.credito ? iPro : iDsp).toCurrency();
        folha.linha(l);
    } while (q.next());
    folha.terminar();
    return texto;
}

} // namespace listings
