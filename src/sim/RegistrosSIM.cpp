#include "sim/RegistrosSIM.h"

#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "platform/textfile/Writer.h"

#include <algorithm>

namespace sim {

namespace {

// Person names and item descriptions: unaccented capitals.
QString dobrado(const QString& valor) { return maiusculasSemAcento(valor); }

} // namespace

void CampoSIM::separar()
{
    if (m_campos++ > 0)
        m_linha += u',';
}

void CampoSIM::entreAspas(QStringView valor, int largura, QChar enchimento, bool aEsquerda)
{
    separar();
    // Written in place: every field of every line passes here.
    const qsizetype falta = std::max<qsizetype>(0, largura - valor.size());
    const qsizetype inicio = m_linha.size();
    m_linha.resize(inicio + valor.size() + falta + 2);
    QChar* o = m_linha.data() + inicio;
    *o++ = u'"';
    if (aEsquerda)
        o = std::fill_n(o, falta, enchimento);
    for (const QChar c : valor)
        *o++ = c == u'"' ? QChar(u'\'') : c;
    if (!aEsquerda)
        o = std::fill_n(o, falta, enchimento);
    *o = u'"';
}

void CampoSIM::semAspas(const QString& valor)
{
    separar();
    m_linha += valor;
}

CampoSIM& CampoSIM::texto(const QString& valor, int largura, bool cortar)
{
    entreAspas(cortar ? QStringView(valor).left(largura) : QStringView(valor), largura, u' ', false);
    return *this;
}

CampoSIM& CampoSIM::codigo(const QString& valor, int largura)
{
    entreAspas(valor, largura, u'0', true);
    return *this;
}

CampoSIM& CampoSIM::simples(const QString& valor, int largura)
{
    semAspas(FuncaoGeral::PadleftChar(valor, u'0', largura));
    return *this;
}

CampoSIM& CampoSIM::primeiraLetra(const QString& valor)
{
    entreAspas(QStringView(valor).left(1), 0, u' ', false);
    return *this;
}

CampoSIM& CampoSIM::data(const QDate& valor)
{
    semAspas(dataSIM(valor));
    return *this;
}

CampoSIM& CampoSIM::competencia(const CompetenciaSIM& c)
{
    semAspas(c.ano + c.mes);
    return *this;
}

CampoSIM& CampoSIM::valor(sys::Currency v)
{
    semAspas(valorSIM(v, 13));
    return *this;
}

CampoSIM& CampoSIM::percentual(sys::Currency v)
{
    semAspas(valorSIM(v, 5));
    return *this;
}

QString valorSIM(sys::Currency v, int largura)
{
    const QString texto = FuncaoGeral::FormatarValor(v);
    if (!texto.startsWith(u'-'))
        return FuncaoGeral::PadleftChar(texto, u'0', largura);
    // The sign goes in front of the filling zeros, where a reader of numbers looks for it.
    return u'-' + FuncaoGeral::PadleftChar(texto.mid(1), u'0', largura - 1);
}

QString dataSIM(const QDate& d)
{
    if (!d.isValid())
        return QStringLiteral("18991230");
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    if (ano < 1000 || ano > 9999)
        return d.toString(QStringLiteral("yyyyMMdd"));
    // Written digit by digit: a date is in nearly every line.
    const int valor = ano * 10000 + mes * 100 + dia;
    QString r(8, Qt::Uninitialized);
    for (int i = 7, v = valor; i >= 0; --i, v /= 10)
        r[i] = QChar(u'0' + v % 10);
    return r;
}

QString SIM_AGP_MUNV2009(const RegistroAP& r)
{
    const QString instrucao = r.g_instr == u"0" ? QStringLiteral("9") : r.g_instr;
    QString sexo = r.sexo;
    if (sexo == u"M")
        sexo = QStringLiteral("1");
    else if (sexo == u"F")
        sexo = QStringLiteral("2");
    CampoSIM c;
    c.texto(QStringLiteral("951"))
        .texto(r.codmun)
        .simples(r.Versao)
        .codigo(r.cod_org, 2)
        .codigo(r.Unid_orc, 2)
        .texto(r.cpf)
        .texto(r.ingresso)
        .texto(r.tiporelacao)
        .texto(r.num_exped, 10)
        .texto(r.tipo_exped)
        .data(r.data_exped)
        .texto(r.tipoamp)
        .texto(r.num_amp, 10)
        .data(r.data_amp)
        .data(r.data_publi_amp)
        .data(r.data_posse)
        .texto(r.matricula, 15)
        .texto(r.sit_func)
        .texto(r.reg_func)
        .texto(r.reg_prev)
        .codigo(r.cbo, 6)
        .codigo(r.cargo, 2)
        .simples(r.horas_sem, 2)
        .simples(r.tipo_pis_pasep)
        .texto(r.pis_pasep)
        .codigo(r.rg.trimmed().left(13), 13)
        .texto(r.org_emiss, 10)
        .codigo(r.t_eleitor.trimmed().left(15), 15)
        .texto(r.ecivil)
        .texto(instrucao)
        .texto(sexo)
        .texto(dobrado(r.nome), 40, true)
        .texto(dobrado(r.mae), 40, true)
        .texto(dobrado(r.pai), 40, true)
        .texto(r.ENDERECO, 255)
        .texto(r.tel, 11, true)
        .data(r.data_nasc)
        .simples(r.nr_dep, 2)
        .competencia(r.comp);
    return c.linha();
}

QString SIM_DESLIG_AGPM(const RegistroDS& r)
{
    CampoSIM c;
    c.texto(QStringLiteral("952"))
        .texto(r.codmun)
        .simples(r.V_ORC)
        .texto(r.cod_org)
        .texto(r.Unid_orc)
        .texto(r.cpf)
        .texto(r.ingresso)
        .texto(r.tiporelacao)
        .texto(r.num_exped_posse, 10)
        .texto(r.num_exped_deslig, 10)
        .texto(r.tipo_deslig)
        .texto(r.t_exped_deslig, 1)
        .data(r.data_exped_deslig)
        .data(r.data_publi_deslig)
        .texto(r.cpf_pen)
        .texto(r.nome_pen, 40)
        .texto(r.end_pen, 255)
        .texto(r.tel_pen, 11)
        .competencia(r.comp);
    return c.linha();
}

QString SIM_REING_AGPM(const RegistroRA& r)
{
    CampoSIM c;
    c.texto(QStringLiteral("953"))
        .texto(r.CODMUN)
        .simples(r.VORC)
        .texto(r.COD_ORG)
        .texto(r.UNID_ORC)
        .texto(r.CPF)
        .texto(r.INGRESSO)
        .texto(r.TIPORELACAO)
        .texto(r.NUM_EXPED_POSSE, 10)
        .texto(r.NUM_EXPED_DESLIG, 10)
        .texto(r.NUM_EXPED_REING, 10)
        .texto(r.TIPO_REING)
        .texto(r.TEXP_REING)
        .data(r.DATA_EXPED_REING)
        .data(r.DATA_PUBLI_DESLIG)
        .texto(r.T_AMP_REING)
        .texto(r.NUM_AMP, 10)
        .data(r.DATA_AMPARO)
        .data(r.DATA_PUBLI_AMPARO)
        .competencia(r.comp);
    return c.linha();
}

namespace {

QString linhaItem(const QString& tipo, const RegistroItem& r)
{
    CampoSIM c;
    c.texto(tipo)
        .texto(r.municipio)
        .simples(r.cod_item, 3)
        .texto(r.tipo_item)
        .texto(dobrado(r.descricao_item), 150)
        .texto(r.tipo_amp)
        .texto(r.num_amp, 10)
        .data(r.data_amp)
        .data(r.data_amp)
        .texto(r.num_ato, 10)
        .data(r.data_ato)
        .data(r.data_pato)
        .texto(r.classe)
        .competencia(r.comp);
    return c.linha();
}

QString linhaConcessao(const QString& tipo, const RegistroConcessao& r)
{
    CampoSIM c;
    c.texto(tipo)
        .texto(r.municipio)
        .simples(r.versao)
        .texto(r.orgao, 2)
        .texto(r.unid_org, 2)
        .texto(r.Cpf)
        .primeiraLetra(r.FIngresso)
        .primeiraLetra(r.RelServPub)
        .texto(r.Num_Exped, 10)
        .simples(r.CodItem)
        .texto(r.NUmExped_conc, 10)
        .primeiraLetra(r.TExpedConc)
        .data(r.DataExped)
        .data(r.DaPubli)
        .competencia(r.comp);
    return c.linha();
}

} // namespace

QString SIM_ITENSREM(const RegistroItem& r) { return linhaItem(QStringLiteral("954"), r); }
QString SIM_ER(const RegistroItem& r) { return linhaItem(QStringLiteral("955"), r); }
QString SIM_CONS_ITEMREM(const RegistroConcessao& r) { return linhaConcessao(QStringLiteral("956"), r); }
QString SIM_SUS_ITEMREM(const RegistroConcessao& r) { return linhaConcessao(QStringLiteral("957"), r); }

QString SIM_FOLHA(const RegistroFP& r)
{
    CampoSIM c;
    c.texto(QStringLiteral("958"))
        .texto(r.municipio)
        .simples(r.versao)
        .codigo(r.orgao, 2)
        .codigo(r.unidade_orc, 2)
        .competencia(r.comp)
        .texto(r.tipo)
        .data(r.emissao)
        .simples(r.datareferencia)
        .valor(r.valortotalproventos)
        .valor(r.valortotaldeducoes)
        .valor(r.valortotalextra)
        .valor(r.TOTAL_BASE_PM)
        .valor(r.TOTAL_PM)
        .valor(r.TOTAL_PAT_PM)
        .percentual(r.TOTAL_PERC_PM)
        .percentual(r.TOTAL_PERC_PAT_PM);
    return c.linha();
}

QString SIM_AGP_FOLHA(const RegistroAF& r)
{
    CampoSIM c;
    c.texto(QStringLiteral("959"))
        .texto(r.municipio)
        .simples(r.versao)
        .texto(r.orgao)
        .texto(r.unidade_orc)
        .competencia(r.comp)
        .texto(r.tipo)
        .data(r.dataemissao)
        .texto(r.cpf)
        .texto(r.f_ingresso)
        .texto(r.trspublico)
        .texto(r.num_exped, 10)
        .simples(r.coditem, 3)
        .valor(r.valoritem)
        .texto(r.classe == u"B" ? QString() : r.classe)
        .competencia(r.comp)
        .simples(r.CH_MENSAL);
    return c.linha();
}

QString nomeArquivoSIM(const QString& codigo, const QString& ano, const QString& mes)
{
    const bool previdencia = codigo == u"BS" || codigo == u"PN";
    return codigo + ano + mes + (previdencia ? QStringLiteral(".RPP") : QStringLiteral(".CPF"));
}

void GeraArquivoSIM(const QStringList& linhas, const QString& caminho)
{
    textfile::Output saida;
    textfile::Writer& w = saida.open(caminho);
    for (const QString& linha : linhas)
        w.write(linha);
    saida.commit();
}

} // namespace sim
