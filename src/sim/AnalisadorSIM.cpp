#include "sim/AnalisadorSIM.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralArquivos.h"
#include "data/MessageSink.h"
#include "data/OrdemBanco.h"
#include "platform/system/InputFile.h"
#include "platform/textfile/Reader.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"
#include "platform/system/ProgressPace.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace sim {

namespace analisador_detail {

constexpr QChar kSeparador(0x1F);


// One key: the values in order, those at the `maiusculas` indexes in capitals.
QString montarChave(const QStringList& valores, const std::vector<int>& maiusculas)
{
    QString k;
    for (int i = 0; i < valores.size(); ++i) {
        if (i > 0)
            k += kSeparador;
        // The database compares text with trailing blanks ignored.
        const QString v = data::semBrancosFinais(valores.at(i)).toString();
        k += std::find(maiusculas.begin(), maiusculas.end(), i) != maiusculas.end() ? v.toUpper() : v;
    }
    return k;
}

QStringList valoresAgente(const ChaveAgente& a)
{
    return {a.CD_MUN, a.EX_ORC, a.CD_ORG, a.CD_UNI, a.NR_CPF, a.FM_ING, a.TP_REL, a.NR_EXP};
}

// A key set of the year: the table, its key columns, which of them compare in capitals, and
// whether it is read for the year only.
struct DefChave
{
    const char* tabela;
    std::vector<const char*> colunas;
    std::vector<int> maiusculas;
    QSet<QString> ChavesAnoSIM::*conjunto;
    bool porAno = true;
};

#define SIM_AGENTE "CD_MUN", "EX_ORC", "CD_ORG", "CD_UNI", "NR_CPF", "FM_ING", "TP_REL", "NR_EXP"

const std::vector<DefChave>& defChaves()
{
    static const std::vector<DefChave> d{
        {"AP", {SIM_AGENTE}, {7}, &ChavesAnoSIM::ap},
        {"CR", {SIM_AGENTE, "CD_ITN"}, {7}, &ChavesAnoSIM::cr},
        {"IR", {"CD_MUN", "CD_ITN"}, {}, &ChavesAnoSIM::ir, false},
        {"AF",
         {"CD_MUN", "EX_ORC", "CD_ORG", "CD_UNI", "DT_COM", "TP_FOL", "DT_EMI", "NR_CPF", "FM_ING", "TP_REL", "NR_EXP",
          "CD_ITN"},
         {10},
         &ChavesAnoSIM::af},
        {"DS", {SIM_AGENTE, "NR_EDS"}, {7, 8}, &ChavesAnoSIM::ds},
        {"BS", {SIM_AGENTE, "TP_BFO", "TP_BFR", "DT_CON"}, {7}, &ChavesAnoSIM::bs},
        {"PN", {SIM_AGENTE}, {7}, &ChavesAnoSIM::pn},
        {"FP", {"CD_MUN", "EX_ORC", "CD_ORG", "CD_UNI", "DT_COM", "TP_FOL", "DT_EMI"}, {}, &ChavesAnoSIM::fp},
    };
    return d;
}

const DefChave& defChave(const char* tabela)
{
    for (const DefChave& d : defChaves())
        if (qstrcmp(d.tabela, tabela) == 0)
            return d;
    throw std::logic_error("tabela SIM sem chave");
}

const char* const kTabelasLimpeza[] = {"AF", "FP", "CR", "DS", "BS", "PN", "AP", "IR"};

const QString kJaExistem = QStringLiteral("Erro Registros já existem no banco Linhas:");
const QString kCamposAMenos = QStringLiteral("Erro Linha com menos campos que o registro Linhas:");

QString relacao(const char* de, const char* para)
{
    return QStringLiteral("Erro de Relacionamento entre %1 e %2 Linhas:").arg(QLatin1String(de), QLatin1String(para));
}

const QStringList kArquivosErro{QStringLiteral("AP"), QStringLiteral("IR"), QStringLiteral("CR"),
                                QStringLiteral("AF"), QStringLiteral("DS"), QStringLiteral("BS"),
                                QStringLiteral("PN")};

} // namespace analisador_detail


qint64 ChavesAnoSIM::bytes() const
{
    qint64 total = 0;
    for (const QSet<QString>* s : {&ap, &cr, &ir, &af, &ds, &bs, &pn, &fp})
        for (const QString& k : *s)
            total += qint64(sizeof(QString)) + k.size() * qint64(sizeof(QChar));
    return total;
}

namespace analisador_detail {

// A column of a load: its name, the line position that fills it, its width, and whether the
// value is stored in capitals.
struct ColunaCarga
{
    const char* nome;
    int posicao;
    int largura;
    bool maiuscula = false;
};

// A check of a load: the key set it looks in, the line positions of the key's values, whether
// the key must be there (a relation) or must not (a key already sent), and the list's text.
struct RegraCarga
{
    const char* tabela;
    std::vector<int> posicoes;
    bool deveExistir;
    QString texto;
};

struct Carga
{
    const char* codigo;
    const char* extensao;
    std::vector<ColunaCarga> colunas;
    std::vector<RegraCarga> regras;
    QString naoGravada;    // the message prefix of a row the database would not store
    bool falhaEncerra;     // AP, IR: a row the database refuses ends the run
    bool temArquivoErro;   // every load but FP
    bool listaComVirgula;  // AF: the lists keep their last comma
    bool passaSeExiste;    // IR: an item already loaded is passed over, no error
};

std::vector<ColunaCarga> colunasAgente()
{
    return {{"CD_MUN", 2, 3}, {"EX_ORC", 3, 6}, {"CD_ORG", 4, 2}, {"CD_UNI", 5, 2},
            {"NR_CPF", 6, 11}, {"FM_ING", 7, 1}, {"TP_REL", 8, 1}, {"NR_EXP", 9, 10, true}};
}

std::vector<ColunaCarga> mais(std::vector<ColunaCarga> a, std::initializer_list<ColunaCarga> b)
{
    a.insert(a.end(), b);
    return a;
}

const std::vector<int> kAgente{2, 3, 4, 5, 6, 7, 8, 9};

std::vector<int> agenteMais(std::initializer_list<int> b)
{
    std::vector<int> a = kAgente;
    a.insert(a.end(), b);
    return a;
}

} // namespace analisador_detail


AnalisadorSIM::AnalisadorSIM(db::Transaction& sim, QString raiz, data::MessageSink* mensagens)
    : m_sim(sim), m_raiz(std::move(raiz)), m_mensagens(mensagens)
{
}

void AnalisadorSIM::limpar(const QString& comp)
{
    for (const char* tabela : analisador_detail::kTabelasLimpeza)
        m_sim.execute(QStringLiteral("DELETE FROM %1 WHERE COMP = :COMP").arg(QLatin1String(tabela)),
                      {{QStringLiteral("COMP"), comp}});
    m_anoChaves.clear();
}

void AnalisadorSIM::LimparComp(const QString& mes_in, const QString& ano_in)
{
    try {
        limpar(ano_in + mes_in);
        m_sim.commitRetaining();
    } catch (...) {
        m_sim.rollbackRetaining();
        throw;
    }
}

const ChavesAnoSIM& AnalisadorSIM::chaves()
{
    if (m_anoChaves == fano && !fano.isEmpty())
        return m_chaves;
    m_chaves = {};
    for (const analisador_detail::DefChave& d : analisador_detail::defChaves()) {
        QStringList cols;
        for (const char* c : d.colunas)
            cols << QLatin1String(c);
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), QLatin1String(d.tabela));
        if (d.porAno)
            sql += QStringLiteral(" WHERE ANO = :ANO");
        db::Query q(m_sim, sql);
        if (d.porAno)
            q.bind(QStringLiteral("ANO"), fano);
        q.execute();
        QSet<QString>& conjunto = m_chaves.*(d.conjunto);
        QStringList valores;
        while (q.next()) {
            valores.clear();
            for (int i = 0; i < int(d.colunas.size()); ++i)
                valores << q.value(i).toString();
            conjunto.insert(analisador_detail::montarChave(valores, d.maiusculas));
        }
    }
    m_anoChaves = fano;
    return m_chaves;
}

bool AnalisadorSIM::VerificaChaveAP(const ChaveAgente& a)
{
    return !chaves().ap.contains(analisador_detail::montarChave(analisador_detail::valoresAgente(a), analisador_detail::defChave("AP").maiusculas));
}

bool AnalisadorSIM::VerificaChaveCR(const ChaveAgente& a, const QString& CD_ITN)
{
    return !chaves().cr.contains(analisador_detail::montarChave(analisador_detail::valoresAgente(a) << CD_ITN, analisador_detail::defChave("CR").maiusculas));
}

bool AnalisadorSIM::VerificaChaveIR(const QString& CD_MUN, const QString& CD_ITN)
{
    return !chaves().ir.contains(analisador_detail::montarChave({CD_MUN, CD_ITN}, {}));
}

bool AnalisadorSIM::VerificaChaveDS(const ChaveAgente& a, const QString& NR_EDS)
{
    return !chaves().ds.contains(analisador_detail::montarChave(analisador_detail::valoresAgente(a) << NR_EDS, analisador_detail::defChave("DS").maiusculas));
}

bool AnalisadorSIM::VerificaChaveBS(const ChaveAgente& a, const QString& tpBnf, const QString& tpBnfcr,
                                    const QString& dtConc)
{
    return !chaves().bs.contains(analisador_detail::montarChave(analisador_detail::valoresAgente(a) << tpBnf << tpBnfcr << dtConc, analisador_detail::defChave("BS").maiusculas));
}

bool AnalisadorSIM::VerificaChavePN(const ChaveAgente& a)
{
    return !chaves().pn.contains(analisador_detail::montarChave(analisador_detail::valoresAgente(a), analisador_detail::defChave("PN").maiusculas));
}

bool AnalisadorSIM::VerificaMesAnterior(const QString& ano, const QString& mes, const QString& sMunicipio,
                                        QString& MsgErro)
{
    MsgErro.clear();
    const QString anterior = FuncaoGeral::StrZero(mes.toInt() - 1, 2);
    const db::Value ha = db::scalar(m_sim, QStringLiteral("SELECT FIRST 1 1 FROM FP WHERE COMP = :COMP"),
                                    {{QStringLiteral("COMP"), ano + anterior}});
    const QString suporte = QStringLiteral("\rNão será possível gerar as informações dessa competência, contate o suporte.");
    if (!ha.isNull()) {
        const db::Value mun = db::scalar(m_sim, QStringLiteral("SELECT FIRST 1 1 FROM FP WHERE CD_MUN = :MUN"),
                                         {{QStringLiteral("MUN"), sMunicipio}});
        if (!mun.isNull())
            return true;
        MsgErro = QStringLiteral("As informações do Código do Município no Cadastro de Configurações da Folha de "
                                 "Pagamento não batem com o Código do Município do Banco do SIM selecionado.") +
                  suporte;
        return false;
    }
    if (mes == u"01")
        return true;
    MsgErro = QStringLiteral("As informações da competência anterior não foram encontradas.") + suporte;
    return false;
}

namespace analisador_detail {

const std::vector<Carga>& cargas()
{
    using C = Carga;
    static const std::vector<C> c{
        C{"AP", ".CPF",
          mais(colunasAgente(),
               {{"TP_EXP", 10, 1}, {"DT_EXP", 11, 8},  {"TP_AMP", 12, 1},  {"NR_AMP", 13, 10}, {"DT_AMP", 14, 8},
                {"DT_PAM", 15, 8}, {"DT_POS", 16, 8},  {"NR_MAT", 17, 15}, {"ST_FUN", 18, 1},  {"RG_JUR", 19, 1},
                {"RG_PRV", 20, 1}, {"ID_CBO", 21, 6},  {"ID_CAR", 22, 2},  {"CG_HOR", 23, 2},  {"NR_RG", 26, 13},
                {"RG_ORG", 27, 10}, {"NR_TIT", 28, 15}, {"ES_CIV", 29, 1}, {"GR_INS", 30, 1},  {"CD_SEX", 31, 1},
                {"NOME", 32, 40},  {"MAE", 33, 40},    {"PAI", 34, 40},    {"ENDER", 35, 255}, {"TEL", 36, 11},
                {"DT_NAS", 37, 8}}),
          {{"AP", kAgente, false, kJaExistem}},
          QString(), true, true, false, false},
        C{"DS", ".CPF",
          mais(colunasAgente(), {{"NR_EDS", 10, 10}, {"TP_DS", 11, 1}, {"TP_EDS", 12, 1}, {"DT_EDS", 13, 10},
                                 {"DT_PDS", 14, 8}, {"PN_CPF", 15, 11}, {"PN_NOM", 16, 40}, {"PN_END", 17, 255},
                                 {"PN_TEL", 18, 11}}),
          {{"AP", kAgente, true, relacao("DS", "AP")}, {"DS", agenteMais({10}), false, kJaExistem}},
          QStringLiteral("DS linha "), false, true, false, false},
        C{"IR", ".CPF",
          {{"CD_MUN", 2, 3}, {"CD_ITN", 3, 4}, {"TP_ITN", 4, 1}, {"DE_ITN", 5, 150}, {"TP_AMP", 6, 1},
           {"NR_AMP", 7, 10}, {"DT_AMP", 8, 8}, {"DT_PAM", 9, 8}, {"NR_NOR", 10, 10}, {"DT_NOR", 11, 8},
           {"DT_PNO", 12, 8}, {"CLASS", 13, 1}},
          {{"IR", {2, 3}, false, QString()}},
          QStringLiteral("IR linha "), true, true, false, true},
        C{"CR", ".CPF",
          mais(colunasAgente(),
               {{"CD_ITN", 10, 4}, {"NR_ECR", 11, 10}, {"TP_ECR", 12, 1}, {"DT_ECR", 13, 8}, {"DT_PCR", 14, 8}}),
          {{"AP", kAgente, true, relacao("CR", "AP")},
           {"IR", {2, 10}, true, relacao("CR", "IR")},
           {"CR", agenteMais({10}), false, kJaExistem}},
          QStringLiteral("CR linha "), false, true, false, false},
        C{"FP", ".CPF",
          {{"CD_MUN", 2, 3}, {"EX_ORC", 3, 6}, {"CD_ORG", 4, 2}, {"CD_UNI", 5, 2}, {"DT_COM", 6, 8},
           {"TP_FOL", 7, 2}, {"DT_EMI", 8, 8}, {"DT_REF", 9, 8}, {"VL_ORC", 10, 13}, {"VL_DSP", 11, 13},
           {"VL_EXT", 12, 13}},
          {},
          QStringLiteral("FP linha "), false, false, false, false},
        C{"AF", ".CPF",
          {{"CD_MUN", 2, 3}, {"EX_ORC", 3, 6}, {"CD_ORG", 4, 2}, {"CD_UNI", 5, 2}, {"DT_COM", 6, 6},
           {"TP_FOL", 7, 2}, {"DT_EMI", 8, 8}, {"NR_CPF", 9, 11}, {"FM_ING", 10, 1}, {"TP_REL", 11, 1},
           {"NR_EXP", 12, 10, true}, {"CD_ITN", 13, 4}, {"VL_ITN", 14, 13}, {"CL_ITN", 15, 1}},
          {{"CR", {2, 3, 4, 5, 9, 10, 11, 12, 13}, true, relacao("AF", "CR")},
           {"FP", {2, 3, 4, 5, 6, 7, 8}, true, relacao("AF", "FP")},
           {"AF", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false,
            QStringLiteral("Erro Registros Duplicado no banco Linhas:")}},
          QStringLiteral(" Erro Linha "), false, true, true, false},
        C{"BS", ".RPP",
          mais(colunasAgente(), {{"TP_BFO", 10, 2}, {"TP_BFR", 11, 2}, {"DT_CON", 12, 8}}),
          {{"AP", kAgente, true, relacao("BS", "AP")}, {"BS", agenteMais({10, 11, 12}), false, kJaExistem}},
          QStringLiteral("BS linha "), false, true, false, false},
        C{"PN", ".RPP",
          colunasAgente(),
          {{"AP", kAgente, true, relacao("PN", "AP")}, {"PN", kAgente, false, kJaExistem}},
          QStringLiteral("PN linha "), false, true, false, false},
    };
    return c;
}

} // namespace analisador_detail

bool AnalisadorSIM::carregar(const analisador_detail::Carga& c, const QString& caminho, textfile::BadLinesReport& naoGravadas)
{
    const analisador_detail::DefChave& propria = analisador_detail::defChave(c.codigo);
    // The positions of the table's own key, to add each stored row to the keys of the run.
    std::vector<int> posPropria;
    for (const char* col : propria.colunas)
        for (const analisador_detail::ColunaCarga& k : c.colunas)
            if (qstrcmp(k.nome, col) == 0)
                posPropria.push_back(k.posicao);

    int minimo = 1;
    for (const analisador_detail::ColunaCarga& k : c.colunas)
        minimo = std::max(minimo, k.posicao);
    for (const analisador_detail::RegraCarga& r : c.regras)
        for (int p : r.posicoes)
            minimo = std::max(minimo, p);

    // The numbers of the lines each rule refused (the last list: lines too short), the first
    // ones kept and the rest counted, whatever the number of bad lines.
    std::vector<textfile::BadLinesReport> listas(c.regras.size() + 1);
    textfile::Reader leitor(caminho, kMaxBytesArquivoSIM);
    const int total = int(leitor.countLines());

    QStringList nomes{QStringLiteral("COMP"), QStringLiteral("ANO"), QStringLiteral("TP_DOC")};
    for (const analisador_detail::ColunaCarga& k : c.colunas)
        nomes << QLatin1String(k.nome);
    QStringList marcadores;
    for (const QString& n : nomes)
        marcadores << u':' + n;
    db::Query insere(m_sim, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(QLatin1String(c.codigo), nomes.join(u','), marcadores.join(u',')));
    const QStringList ordem = insere.parameterNames();
    auto indice = [&](const QString& n) { return int(ordem.indexOf(n)); };
    std::vector<int> idx;
    for (const QString& n : nomes)
        idx.push_back(indice(n.toUpper()));

    const QString status = QStringLiteral("Status: Validando arquivo %1 Registro ").arg(QLatin1String(c.codigo));
    const QString deTotal = QStringLiteral(" de ") + QString::number(total);
    sys::ProgressPace ritmo(total);
    const auto mostrar = [&](qint64 n) {
        if (!progresso)
            return;
        progresso->posicao(int(n), total);
        progresso->status(status + QString::number(n) + deTotal);
    };
    const QString comp = fano + fmes;
    bool resultado = true;
    QSet<QString>& proprias = m_chaves.*(propria.conjunto);
    QStringList chave;
    for (textfile::Line l; leitor.next(l);) {
        const qint64 n = l.number;
        ritmo.step(n, mostrar);
        const QStringList f = dividirLinhaSIM(l.text);
        if (f.size() < minimo) {
            if (c.temArquivoErro && !c.passaSeExiste) {
                listas.back().addMade([&] { return QString::number(n); });
                resultado = false;
            } else {
                naoGravadas.addMade([&] { return c.naoGravada + QString::number(n); });
            }
            continue;
        }
        auto chaveDe = [&](const analisador_detail::RegraCarga& r) {
            chave.clear();
            for (int p : r.posicoes)
                chave << f.at(p - 1);
            return analisador_detail::montarChave(chave, analisador_detail::defChave(r.tabela).maiusculas);
        };
        bool recusada = false;
        bool passar = false;
        for (std::size_t i = 0; i < c.regras.size(); ++i) {
            const analisador_detail::RegraCarga& r = c.regras[i];
            const bool existe = (m_chaves.*(analisador_detail::defChave(r.tabela).conjunto)).contains(chaveDe(r));
            if (c.passaSeExiste) {
                passar = existe;
                continue;
            }
            if (existe != r.deveExistir) {
                listas[i].addMade([&] { return QString::number(n); });
                recusada = true;
            }
        }
        if (passar)
            continue;
        if (recusada) {
            resultado = false;
            continue;
        }

        insere.bindAt(idx[0], comp);
        insere.bindAt(idx[1], fano);
        insere.bindAt(idx[2], f.at(0).left(3));
        for (std::size_t i = 0; i < c.colunas.size(); ++i) {
            const analisador_detail::ColunaCarga& k = c.colunas[i];
            QString v = f.at(k.posicao - 1).left(k.largura);
            if (k.maiuscula)
                v = v.toUpper();
            if (v.isEmpty())
                insere.bindAt(idx[i + 3], db::Value());
            else
                insere.bindAt(idx[i + 3], v);
        }
        try {
            insere.executeUpdate();
        } catch (const db::Error&) {
            // The database undoes the failed statement alone; the run's earlier rows stay.
            if (c.falhaEncerra)
                throw;
            naoGravadas.addMade([&] { return c.naoGravada + QString::number(n); });
            continue;
        }
        chave.clear();
        for (int p : posPropria) {
            const auto col = std::find_if(c.colunas.begin(), c.colunas.end(), [p](const analisador_detail::ColunaCarga& k) { return k.posicao == p; });
            chave << f.at(p - 1).left(col->largura);
        }
        proprias.insert(analisador_detail::montarChave(chave, propria.maiusculas));
    }
    ritmo.finish(mostrar);

    if (c.temArquivoErro) {
        QStringList linhas;
        std::vector<QString> textos;
        for (const analisador_detail::RegraCarga& r : c.regras)
            textos.push_back(r.texto);
        textos.push_back(analisador_detail::kCamposAMenos);
        for (std::size_t i = 0; i < listas.size(); ++i) {
            if (listas[i].isEmpty())
                continue;
            QString lista = listas[i].kept().join(u',');
            if (c.listaComVirgula)
                lista += u',';
            if (listas[i].leftOut() > 0)
                lista += u' ' + textfile::moreLinesWithErrors(listas[i].leftOut());
            linhas << textos[i] + lista;
        }
        GeraArquivoSIM(linhas, arquivoErroSIM(m_raiz, QLatin1String(c.codigo)));
    }
    return resultado;
}

bool AnalisadorSIM::Analisar()
{
    QDir().mkpath(QDir(m_raiz).filePath(QStringLiteral("bin")));
    for (const QString& codigo : analisador_detail::kArquivosErro)
        GeraArquivoSIM({}, arquivoErroSIM(m_raiz, codigo));

    // What the message box shows: the first lines not stored, the rest counted.
    textfile::BadLinesReport naoGravadas(textfile::LineErrors::kShown);
    bool resultado = true;
    try {
        limpar(fano + fmes);
        chaves();
        for (const analisador_detail::Carga& c : analisador_detail::cargas()) {
            const QString caminho = QDir(fdiretorio).filePath(QLatin1String(c.codigo) + fano + fmes +
                                                             QLatin1String(c.extensao));
            if (!QFileInfo::exists(caminho))
                continue;
            // Memory that runs out in a load is the file's refusal, the run rolled back.
            const bool carregou = sys::refusingOnOutOfMemory(
                caminho, [&] { return carregar(c, caminho, naoGravadas); },
                [](const QString& m) -> bool { throw textfile::Error(m); });
            resultado = carregou && resultado;
        }
        m_sim.commitRetaining();
    } catch (...) {
        m_sim.rollbackRetaining();
        m_anoChaves.clear();
        throw;
    }
    if (!naoGravadas.isEmpty() && m_mensagens)
        m_mensagens->show(data::kAppTitle, naoGravadas.lines().join(u'\r'), data::MessageSink::Icon::Warning);
    return resultado;
}

QString arquivoErroSIM(const QString& raiz, const QString& codigo)
{
    return QDir(raiz).filePath(QStringLiteral("bin/Erro") + codigo + QStringLiteral(".txt"));
}

QStringList relatorioErrosSIM(const QString& raiz)
{
    QStringList linhas{QStringLiteral("Relatório de Erros do SIM")};
    for (const char* codigo : {"AP", "CR", "AF", "DS", "BS", "PN"}) {
        const QString caminho = arquivoErroSIM(raiz, QLatin1String(codigo));
        if (!QFileInfo::exists(caminho))
            continue;
        linhas << QStringLiteral("Erros do ") + QLatin1String(codigo);
        textfile::Reader r(caminho, kMaxBytesArquivoSIM);
        for (textfile::Line l; r.next(l);)
            linhas << l.text;
    }
    return linhas;
}

} // namespace sim
