#include "data/ConfigTools.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/LargurasColunas.h"
#include "platform/system/Cp1252.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <stdexcept>
#include <tuple>

namespace ferramentas {

namespace config_tools_impl {

using Params = std::vector<std::pair<QString, db::Value>>;

std::runtime_error erroArquivo(const QString& arquivo)
{
    return std::runtime_error(
        QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QFileInfo(arquivo).fileName()).toStdString());
}

// The lines of a text file in Windows-1252 (the court's files), without their line ends.
QStringList lerLinhas(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw erroArquivo(arquivo);
    const QString texto = sys::fromCp1252(f.readAll());
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Field `i` of a line; a line too short to hold it is a conversion error.
QString campo(const QStringList& campos, int i, int linha)
{
    if (i >= campos.size())
        throw data::ConversionError(
            QStringLiteral("Linha %1: o campo %2 não existe na linha.").arg(linha).arg(i).toStdString());
    return campos.at(i);
}

// The text fields of a line (field number, column, value), each checked
// against its column before the line reads or writes anything: a value too
// long stops the import naming the line and the field.
struct CampoTexto
{
    int indice;
    const char* coluna;
    QString valor;
};

void conferirLarguras(data::LargurasColunas& larguras, int linha, const QString& tabela,
                      const std::vector<CampoTexto>& campos)
{
    for (const CampoTexto& c : campos) {
        const QString excesso = larguras.excesso(tabela, QString::fromLatin1(c.coluna), c.valor);
        if (!excesso.isEmpty())
            throw data::ConversionError(
                QStringLiteral("Linha %1, campo %2: %3").arg(linha).arg(c.indice).arg(excesso).toStdString());
    }
}

// First row of a statement, or nothing.
std::optional<std::vector<db::Value>> primeiraLinha(db::Transaction& tx, const QString& sql, const Params& params,
                                                    const QStringList& colunas)
{
    db::Query q(tx, sql);
    for (const auto& [n, v] : params)
        q.bind(n, v);
    q.execute();
    if (!q.next())
        return std::nullopt;
    std::vector<db::Value> out;
    for (const QString& c : colunas)
        out.push_back(q.value(c));
    return out;
}

db::Value dataOuNulo(const QString& campo)
{
    const QDate d = dataSIM(campo);
    return d.isValid() ? db::Value(d) : db::Value();
}

void avisar(const Progresso& p, const QString& texto)
{
    if (p)
        p(texto);
}

} // namespace config_tools_impl

using namespace config_tools_impl;

// ------------------------------------------------------------- SIM lines

QStringList dividirLinhaSIM(const QString& linha)
{
    QStringList out;
    const int n = int(linha.size());
    int i = 0;
    auto branco = [&](int k) { return k < n && linha.at(k).unicode() <= ' '; };
    while (branco(i))
        ++i;
    while (i < n) {
        QString s;
        if (linha.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (linha.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && linha.at(i + 1) == QLatin1Char('"')) {
                        s += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += linha.at(i++);
            }
        } else {
            const int ini = i;
            while (i < n && linha.at(i).unicode() > ' ' && linha.at(i) != QLatin1Char(','))
                ++i;
            s = linha.mid(ini, i - ini);
        }
        out << s;
        while (branco(i))
            ++i;
        if (i < n && linha.at(i) == QLatin1Char(',')) {
            if (i + 1 == n)
                out << QString();
            do
                ++i;
            while (branco(i));
        }
    }
    return out;
}

QDate dataSIM(const QString& campo)
{
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return {};
    const QDate d = t.size() == 8 && FuncaoGeral::string_numerica(t) ? QDate::fromString(t, QStringLiteral("yyyyMMdd"))
                                                                       : QDate();
    if (!d.isValid())
        throw data::ConversionError(QStringLiteral("'%1' não é uma data válida (AAAAMMDD).").arg(campo).toStdString());
    return d;
}

QString codigoItemSIM(const QString& campo) { return campo.mid(1, 3); }

QString codigoAntigoIR(const QString& campo)
{
    bool ok = false;
    const int item = codigoItemSIM(campo).toInt(&ok);
    if (ok && item >= 901 && item <= 909)
        return QStringLiteral("K%1").arg(item - 900);
    if (ok && item >= 911 && item <= 919)
        return QStringLiteral("W%1").arg(item - 910);
    if (ok && item >= 920 && item <= 929)
        return QStringLiteral("Y%1").arg(item - 920);
    return campo.mid(2, 2);
}

// ------------------------------------------------------------- SIM imports

Resultado ImportaAP(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes, const Progresso& progresso)
{
    Resultado r;
    data::LargurasColunas larguras(tx);
    const QStringList linhas = lerLinhas(arquivo);
    for (const QString& linha : linhas) {
        ++r.linhas;
        const QStringList f = dividirLinhaSIM(linha);
        QString mat = FuncaoGeral::PadleftChar(campo(f, 16, r.linhas), QLatin1Char('0'), 7).trimmed();
        if (opcoes.layout == kLayoutPadrao)
            mat = FuncaoGeral::retira_carac_espec(mat);
        // Every date is checked before anything is written.
        const db::Value dataExped = dataOuNulo(campo(f, 10, r.linhas));
        const db::Value dataAmparo = dataOuNulo(campo(f, 13, r.linhas));
        const db::Value dataPubli = dataOuNulo(campo(f, 14, r.linhas));
        const db::Value dataPosse = dataOuNulo(campo(f, 15, r.linhas));
        conferirLarguras(larguras, r.linhas, QStringLiteral("VINCULOS_FUNCIONARIO"), {{16, "MATRICULA", mat}});
        conferirLarguras(larguras, r.linhas, QStringLiteral("FUNCIONARIO_TCMCE"),
            {{6, "F_INGRESSO", campo(f, 6, r.linhas)}, {7, "TR_SERV_PUBLICO", campo(f, 7, r.linhas)},
                {8, "NUM_EXPED", campo(f, 8, r.linhas)}, {9, "TIPO_EXPED", campo(f, 9, r.linhas)},
                {11, "TIPO_AMPARO", campo(f, 11, r.linhas)}, {12, "NUM_AMPARO", campo(f, 12, r.linhas)},
                {17, "SIT_FUNC", campo(f, 17, r.linhas)}, {18, "REG_FUNC", campo(f, 18, r.linhas)},
                {19, "REG_PREV", campo(f, 19, r.linhas)}, {21, "TIPO_DE_CARGO", campo(f, 21, r.linhas)}});
        const auto vinculo = primeiraLinha(tx,
            QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC "
                           "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA AND VF.MATRICULA = :MAT"),
            {{"MAT", mat}}, {"MATRICULA", "CD_FUNCIONA"});
        if (!vinculo) {
            ++r.ignoradas;
            avisar(progresso, QStringLiteral("Funcionário %1").arg(r.linhas));
            continue;
        }
        Params p = {{"CDF", (*vinculo)[1]}, {"MAT", (*vinculo)[0]}, {"F6", campo(f, 6, r.linhas)},
            {"F7", campo(f, 7, r.linhas)}, {"F8", campo(f, 8, r.linhas)}, {"F9", campo(f, 9, r.linhas)},
            {"F10", dataExped}, {"F11", campo(f, 11, r.linhas)}, {"F12", campo(f, 12, r.linhas)},
            {"F13", dataAmparo}, {"F14", dataPubli}, {"F15", dataPosse}, {"F17", campo(f, 17, r.linhas)},
            {"F18", campo(f, 18, r.linhas)}, {"F19", campo(f, 19, r.linhas)}, {"F21", campo(f, 21, r.linhas)}};
        const auto existente = primeiraLinha(tx,
            QStringLiteral("SELECT CODIGO FROM FUNCIONARIO_TCMCE WHERE MATRICULA = :MAT"), {{"MAT", (*vinculo)[0]}},
            {"CODIGO"});
        if (existente) {
            p.push_back({"COD", (*existente)[0]});
            tx.execute(QStringLiteral(
                "UPDATE FUNCIONARIO_TCMCE SET CD_FUNCIONA = :CDF, F_INGRESSO = :F6, TR_SERV_PUBLICO = :F7, "
                "NUM_EXPED = :F8, TIPO_EXPED = :F9, DATA_EXPED = :F10, TIPO_AMPARO = :F11, NUM_AMPARO = :F12, "
                "DATA_AMPARO = :F13, DATA_PUBLI_AMPARO = :F14, DATA_POSSE = :F15, SIT_FUNC = :F17, "
                "REG_FUNC = :F18, REG_PREV = :F19, TIPO_DE_CARGO = :F21, MATRICULA = :MAT WHERE CODIGO = :COD"),
                p);
        } else {
            tx.execute(QStringLiteral(
                "INSERT INTO FUNCIONARIO_TCMCE (CD_FUNCIONA, F_INGRESSO, TR_SERV_PUBLICO, NUM_EXPED, TIPO_EXPED, "
                "DATA_EXPED, TIPO_AMPARO, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMPARO, DATA_POSSE, SIT_FUNC, "
                "REG_FUNC, REG_PREV, TIPO_DE_CARGO, MATRICULA) VALUES (:CDF, :F6, :F7, :F8, :F9, :F10, :F11, "
                ":F12, :F13, :F14, :F15, :F17, :F18, :F19, :F21, :MAT)"),
                p);
        }
        tx.commitRetaining();
        ++r.gravadas;
        avisar(progresso, QStringLiteral("Funcionário %1").arg(r.linhas));
    }
    return r;
}

Resultado ImportaCR(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes, const Progresso& progresso)
{
    Resultado r;
    data::LargurasColunas larguras(tx);
    const QStringList linhas = lerLinhas(arquivo);
    for (const QString& linha : linhas) {
        ++r.linhas;
        const QStringList f = dividirLinhaSIM(linha);
        const db::Value dataExped = dataOuNulo(campo(f, 12, r.linhas));
        const db::Value dataPubli = dataOuNulo(campo(f, 13, r.linhas));
        const QString item = codigoItemSIM(campo(f, 9, r.linhas));
        conferirLarguras(larguras, r.linhas, QStringLiteral("FUNCIONARIO"), {{5, "CPF", campo(f, 5, r.linhas)}});
        conferirLarguras(larguras, r.linhas, QStringLiteral("FUNCIONARIO_TCMCE"),
            {{6, "F_INGRESSO", campo(f, 6, r.linhas)}, {7, "TR_SERV_PUBLICO", campo(f, 7, r.linhas)},
                {8, "NUM_EXPED", campo(f, 8, r.linhas)}});
        conferirLarguras(larguras, r.linhas, QStringLiteral("CONCESSAO_ITENS"),
            {{10, "NUM_EXPED_CONC", campo(f, 10, r.linhas)}, {11, "TIPO_EXPED_CONC", campo(f, 11, r.linhas)}});
        const auto vinculo = primeiraLinha(tx,
            QStringLiteral("SELECT VF.MATRICULA VFMATRICULA, VF.CD_FUNCIONA FROM FUNCIONARIO_TCMCE FT, "
                           "VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC, VINCULOS V WHERE V.CODIGO = VF.VINCULO "
                           "AND V.REG_PREV = '2' AND FUNC.MATRICULA = VF.CD_FUNCIONA AND VF.MATRICULA = FT.MATRICULA "
                           "AND FUNC.CPF = :CPF AND FT.F_INGRESSO = :ING AND FT.TR_SERV_PUBLICO = :TR "
                           "AND FT.NUM_EXPED = :NE"),
            {{"CPF", campo(f, 5, r.linhas)}, {"ING", campo(f, 6, r.linhas)}, {"TR", campo(f, 7, r.linhas)},
                {"NE", campo(f, 8, r.linhas)}},
            {"VFMATRICULA", "CD_FUNCIONA"});
        avisar(progresso, QStringLiteral("Registro %1").arg(r.linhas));
        if (!vinculo) {
            ++r.ignoradas;
            continue;
        }
        db::Value evento;
        if (opcoes.layout == kLayoutPadrao) {
            const auto ir = primeiraLinha(tx, QStringLiteral("SELECT CD_PROVENTO FROM IR_TCM_CE WHERE CD_TCM = :C"),
                                          {{"C", item}}, {"CD_PROVENTO"});
            if (!ir) {
                ++r.ignoradas;
                continue;
            }
            evento = (*ir)[0];
        } else {
            bool ok = false;
            const int codigo = item.toInt(&ok);
            if (!ok)
                throw data::ConversionError(
                    QStringLiteral("Linha %1: '%2' não é um código de item válido.").arg(r.linhas).arg(item).toStdString());
            evento = codigo;
        }
        Params p = {{"EVE", evento}, {"CDF", (*vinculo)[1]}, {"MAT", (*vinculo)[0]},
            {"F10", campo(f, 10, r.linhas)}, {"F11", campo(f, 11, r.linhas)}, {"F12", dataExped}, {"F13", dataPubli}};
        const auto existente = primeiraLinha(tx,
            QStringLiteral("SELECT CODIGO FROM CONCESSAO_ITENS WHERE MATRICULA = :MAT AND CONC_CD_PROVENTO = :EVE"),
            {{"MAT", (*vinculo)[0]}, {"EVE", evento}}, {"CODIGO"});
        if (existente) {
            p.push_back({"COD", (*existente)[0]});
            tx.execute(QStringLiteral(
                "UPDATE CONCESSAO_ITENS SET CONC_CD_PROVENTO = :EVE, FIXO = 'S', CON_CD_FUNCIONA = :CDF, "
                "MATRICULA = :MAT, NUM_EXPED_CONC = :F10, TIPO_EXPED_CONC = :F11, DATA_EXPED_CONC = :F12, "
                "DATA_PUBLI_CONC = :F13 WHERE CODIGO = :COD"),
                p);
        } else {
            tx.execute(QStringLiteral(
                "INSERT INTO CONCESSAO_ITENS (CONC_CD_PROVENTO, FIXO, CON_CD_FUNCIONA, MATRICULA, NUM_EXPED_CONC, "
                "TIPO_EXPED_CONC, DATA_EXPED_CONC, DATA_PUBLI_CONC) VALUES (:EVE, 'S', :CDF, :MAT, :F10, :F11, "
                ":F12, :F13)"),
                p);
        }
        tx.commitRetaining();
        ++r.gravadas;
    }
    return r;
}

Resultado ImportaIR(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes, const Progresso& progresso)
{
    Resultado r;
    data::LargurasColunas larguras(tx);
    const QStringList linhas = lerLinhas(arquivo);
    for (const QString& linha : linhas) {
        ++r.linhas;
        const QStringList f = dividirLinhaSIM(linha);
        const QString campoItem = campo(f, 2, r.linhas);
        const db::Value dataAmparo = dataOuNulo(campo(f, 7, r.linhas));
        const db::Value dataPubli = dataOuNulo(campo(f, 8, r.linhas));
        const db::Value dataDecreto = dataOuNulo(campo(f, 11, r.linhas));
        const QString antigo = opcoes.layout == kLayoutPadrao ? codigoAntigoIR(campoItem) : QString();
        conferirLarguras(larguras, r.linhas, QStringLiteral("IR_TCM_CE"),
            {{5, "T_AMPARO", campo(f, 5, r.linhas)}, {6, "NUM_AMPARO", campo(f, 6, r.linhas)},
                {9, "NUM_DECRETO", campo(f, 9, r.linhas)}, {12, "CLASSIFICACAO", campo(f, 12, r.linhas)}});
        avisar(progresso, QStringLiteral("Evento %1").arg(r.linhas));
        const auto evento = primeiraLinha(tx, QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE COD_PROV_OLD = :OLD"),
                                          {{"OLD", antigo}}, {"CODIGO"});
        if (!evento) {
            ++r.ignoradas;
            continue;
        }
        QString classificacao = campo(f, 12, r.linhas);
        if (classificacao.isEmpty())
            classificacao = QStringLiteral("B");
        Params p = {{"TCM", codigoItemSIM(campoItem)}, {"F5", campo(f, 5, r.linhas)}, {"F6", campo(f, 6, r.linhas)},
            {"F7", dataAmparo}, {"F8", dataPubli}, {"F9", campo(f, 9, r.linhas)}, {"F11", dataDecreto},
            {"PROV", (*evento)[0]}, {"CLASS", classificacao}};
        const auto existente = primeiraLinha(tx,
            QStringLiteral("SELECT CODIGO FROM IR_TCM_CE WHERE CD_PROVENTO = :PROV"), {{"PROV", (*evento)[0]}},
            {"CODIGO"});
        if (existente) {
            p.push_back({"COD", (*existente)[0]});
            tx.execute(QStringLiteral(
                "UPDATE IR_TCM_CE SET CD_TCM = :TCM, T_AMPARO = :F5, NUM_AMPARO = :F6, DATA_AMPARO = :F7, "
                "DATA_PUBLI_AMP = :F8, NUM_DECRETO = :F9, DATA_DECRETO = :F11, DTA_PUBLI_DECRETO = :F11, "
                "CD_PROVENTO = :PROV, TIPO_DEC = 'P', CLASSIFICACAO = :CLASS WHERE CODIGO = :COD"),
                p);
        } else {
            tx.execute(QStringLiteral(
                "INSERT INTO IR_TCM_CE (CD_TCM, T_AMPARO, NUM_AMPARO, DATA_AMPARO, DATA_PUBLI_AMP, NUM_DECRETO, "
                "DATA_DECRETO, DTA_PUBLI_DECRETO, CD_PROVENTO, TIPO_DEC, CLASSIFICACAO) VALUES (:TCM, :F5, :F6, "
                ":F7, :F8, :F9, :F11, :F11, :PROV, 'P', :CLASS)"),
                p);
        }
        tx.commitRetaining();
        ++r.gravadas;
    }
    return r;
}

Resultado ImportaAF(db::Transaction& tx, const QString& arquivo, const OpcoesSIM& opcoes, const Progresso& progresso)
{
    Resultado r;
    data::LargurasColunas larguras(tx);
    const QStringList linhas = lerLinhas(arquivo);
    QFile erros(QFileInfo(arquivo).absoluteDir().filePath(kArquivoErroAF));
    if (!sys::openPrivate(erros, QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(kArquivoErroAF).toStdString());
    const QDate hoje = opcoes.hoje.isValid() ? opcoes.hoje : QDate::currentDate();
    QString sqlVinculo = QStringLiteral(
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.DEPARTAMENTO, "
        "VF.FONTE, VF.CARGO, VF.VINCULO FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC "
        "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA AND FUNC.CPF = :CPF");
    const bool porOrgao = !opcoes.orgaoAF.trimmed().isEmpty();
    if (porOrgao)
        sqlVinculo += QStringLiteral(" AND VF.ORGAO = :ORG");
    sqlVinculo += QStringLiteral(" ORDER BY VF.MATRICULA");
    std::optional<std::int64_t> orgao;
    if (porOrgao) {
        bool ok = false;
        orgao = opcoes.orgaoAF.trimmed().toLongLong(&ok);
        if (!ok)
            throw data::ConversionError(
                QStringLiteral("'%1' não é um código de órgão válido.").arg(opcoes.orgaoAF).toStdString());
    }
    for (const QString& linha : linhas) {
        ++r.linhas;
        avisar(progresso, QStringLiteral("Linha %1").arg(r.linhas));
        const QStringList f = dividirLinhaSIM(linha);
        const QString cpf = FuncaoGeral::PadleftChar(campo(f, 8, r.linhas), QLatin1Char('0'), 11);
        conferirLarguras(larguras, r.linhas, QStringLiteral("FUNCIONARIO"), {{8, "CPF", cpf}});
        const QString competencia = campo(f, 5, r.linhas);
        const QString tipoFolha = campo(f, 6, r.linhas).mid(1, 1);
        const QString decimo = campo(f, 7, r.linhas).mid(1, 1) == QLatin1String("D") ? QStringLiteral("F")
                                                                                       : QStringLiteral("N");
        bool ok = false;
        const int item = codigoItemSIM(campo(f, 12, r.linhas)).toInt(&ok);
        if (!ok)
            throw data::ConversionError(QStringLiteral("Linha %1: '%2' não é um código de item válido.")
                                            .arg(r.linhas)
                                            .arg(campo(f, 12, r.linhas))
                                            .toStdString());
        const auto valor = sys::Currency::parse(campo(f, 13, r.linhas).trimmed());
        if (!valor)
            throw data::ConversionError(QStringLiteral("Linha %1: '%2' não é um valor válido.")
                                            .arg(r.linhas)
                                            .arg(campo(f, 13, r.linhas))
                                            .toStdString());
        Params pv = {{"CPF", cpf}};
        if (orgao)
            pv.push_back({"ORG", *orgao});
        const auto vinc = primeiraLinha(tx, sqlVinculo, pv,
            {"MATRICULA", "CD_FUNCIONA", "ORGAO", "CD_UNID_ORC", "SETOR", "LOTACAO", "DEPARTAMENTO", "FONTE", "CARGO",
                "VINCULO"});
        if (!vinc) {
            ++r.ignoradas;
            continue;
        }
        const auto evento = primeiraLinha(tx,
            QStringLiteral("SELECT CODIGO, TIPO, CPROV, OPERACAO, FIXO FROM PROVENTOS WHERE "
                           "POSITION(CAST(:ITEM AS VARCHAR(20)) IN 'XXXXXX,' || TRIM(COD_PROV_OLD) || ',') > 1 "
                           "ORDER BY CODIGO"),
            {{"ITEM", QStringLiteral(",%1,").arg(item)}}, {"CODIGO", "TIPO", "CPROV", "OPERACAO", "FIXO"});
        if (!evento) {
            erros.write(sys::toCp1252(linha) + "\r\n");
            erros.flush();
            ++r.ignoradas;
            continue;
        }
        const QString cprov = (*evento)[2].toString();
        const bool provento = (*evento)[1].toString() == QLatin1String("+");
        const auto& v = *vinc;
        tx.execute(QStringLiteral(
            "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, CD_PROVENTO, CD_ORGAO, "
            "CD_SETOR, CD_LOTA, CD_FONTE, CD_CARGO, CD_UNID_ORC, CD_DEPTO, TIPO_CALCULO, QUANTIDADE, "
            "BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, TIPOPROV, OPERACAO, FIXO, TIPOFOLHA, ACAO, MATRICULA, "
            "CPROV, VINCULO, TIPODECIMO) VALUES (:DAT, :ANO, :MES, :USU, :CDF, :PROV, :ORG, :SET, :LOT, :FON, "
            ":CAR, :UO, :DEP, 'C', :QTD, :BASE, :PRO, :DSP, :TP, :OPE, :FIXO, :TF, 'C', :MAT, :CPROV, :VINC, :DEC)"),
            {{"DAT", hoje}, {"ANO", competencia.left(4)}, {"MES", competencia.mid(4, 2)}, {"USU", opcoes.usuario},
                {"CDF", v[1]}, {"PROV", (*evento)[0]}, {"ORG", v[2]}, {"SET", v[4]}, {"LOT", v[5]}, {"FON", v[7]},
                {"CAR", v[8]}, {"UO", v[3]}, {"DEP", v[6]},
                {"QTD", cprov == QLatin1String("SB") ? sys::Currency::fromUnits(30) : sys::Currency::fromUnits(1)},
                {"BASE", *valor}, {"PRO", provento ? db::Value(*valor) : db::Value()},
                {"DSP", provento ? db::Value() : db::Value(*valor)},
                {"TP", provento ? QStringLiteral("P") : QStringLiteral("D")}, {"OPE", (*evento)[3]},
                {"FIXO", (*evento)[4]}, {"TF", tipoFolha}, {"MAT", v[0]}, {"CPROV", cprov}, {"VINC", v[9]},
                {"DEC", decimo}});
        tx.commitRetaining();
        ++r.gravadas;
    }
    return r;
}

// ------------------------------------------------------------- merging persons

QString mensagemVinculo(ResultadoVinculo r, const QString& matpai, const QString& matfil)
{
    switch (r) {
    case ResultadoVinculo::Vinculado:
        return QStringLiteral("Operação Completada com sucesso");
    case ResultadoVinculo::MatriculaInexistente:
        return QStringLiteral("Matrícula não encontrada: %1 ou %2.").arg(matpai, matfil);
    case ResultadoVinculo::MesmoFuncionario:
        return QStringLiteral("As matrículas %1 e %2 já pertencem ao mesmo funcionário. Nada foi alterado.")
            .arg(matpai, matfil);
    case ResultadoVinculo::MesmaMatricula:
        return QStringLiteral("Informe duas matrículas diferentes.");
    }
    return {};
}

ResultadoVinculo VINCULA_MATRICULA(db::Transaction& tx, const QString& matpai, const QString& matfil)
{
    const QString pai = matpai.trimmed();
    const QString fil = matfil.trimmed();
    if (pai == fil)
        return ResultadoVinculo::MesmaMatricula;
    const QString sqlPessoa = QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :MAT");
    const db::Value novo = db::scalar(tx, sqlPessoa, {{"MAT", pai}});
    const db::Value velho = db::scalar(tx, sqlPessoa, {{"MAT", fil}});
    if (novo.isNull() || velho.isNull())
        return ResultadoVinculo::MatriculaInexistente;
    if (novo.toInt() == velho.toInt())
        return ResultadoVinculo::MesmoFuncionario;

    const Params p = {{"NOVO", novo}, {"MAT", fil}};
    static const char* const kTabelas[][2] = {{"VINCULOS_FUNCIONARIO", "CD_FUNCIONA"}, {"FOLHA", "CD_FUNCIONA"},
        {"FUNCIONARIO_TCMCE", "CD_FUNCIONA"}, {"FERIAS", "CD_FUNCIONA"}, {"AFASTAMENTO", "CD_FUNCIONA"},
        {"CONCESSAO_ITENS", "CON_CD_FUNCIONA"}, {"CONCESSAO_ITENS_HISTORICO", "CON_CD_FUNCIONA"}};
    for (const auto& t : kTabelas)
        tx.execute(QStringLiteral("UPDATE %1 SET %2 = :NOVO WHERE MATRICULA = :MAT")
                       .arg(QLatin1String(t[0]), QLatin1String(t[1])),
                   p);
    // The old person goes only when no bond is left under it; its dependants follow it.
    const db::Value restantes = db::scalar(tx,
        QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE CD_FUNCIONA = :VELHO"), {{"VELHO", velho}});
    if (restantes.toInt() == 0) {
        tx.execute(QStringLiteral("UPDATE DEPENDENTES SET COD_FUNCIO = :NOVO WHERE COD_FUNCIO = :VELHO"),
                   {{"NOVO", novo}, {"VELHO", velho}});
        tx.execute(QStringLiteral("DELETE FROM FUNCIONARIO WHERE MATRICULA = :VELHO"), {{"VELHO", velho}});
    }
    tx.commitRetaining();
    return ResultadoVinculo::Vinculado;
}

ResultadoDuplicados FuncionarioDuplica(db::Transaction& tx, const QString& arquivo, const Progresso& progresso)
{
    ResultadoDuplicados r;
    const QStringList linhas = lerLinhas(arquivo);
    QString grupoMat;
    QString grupoCpf;
    for (const QString& linha : linhas) {
        ++r.linhas;
        const bool primeira = r.linhas == 1;
        const QString mat = (primeira ? linha.mid(3, 7) : linha.mid(0, 7)).trimmed();
        const QString cpf = (primeira ? linha.mid(71, 11) : linha.mid(68, 11)).trimmed();
        if (primeira || cpf != grupoCpf) {
            grupoMat = mat;
            grupoCpf = cpf;
        } else if (!mat.isEmpty()) {
            const ResultadoVinculo res = VINCULA_MATRICULA(tx, grupoMat, mat);
            if (res == ResultadoVinculo::Vinculado)
                ++r.vinculados;
            else
                r.avisos << mensagemVinculo(res, grupoMat, mat);
        }
        avisar(progresso, QStringLiteral("Reg %1 de %2").arg(r.linhas).arg(linhas.size()));
    }
    return r;
}

// ------------------------------------------------------------- repairs

int calcularDepIR(sys::Currency tributavel, sys::Currency impostoRetido, sys::Currency aliquota, bool aposentado)
{
    if (aliquota == sys::Currency())
        return 0;
    const sys::Currency parcela = aliquota == sys::Currency::fromUnits(15) ? sys::Currency::fromCents(19705)
                                                                            : sys::Currency::fromCents(52519);
    const sys::Currency base = (impostoRetido + parcela) * 100 / aliquota;
    sys::Currency x = tributavel - base;
    if (aposentado)
        x -= sys::Currency::fromCents(131369);
    if (x <= sys::Currency())
        return 0;
    // x / 132.05 rounded to the nearest whole number, a half to the even neighbour.
    const std::int64_t num = x.raw();
    const std::int64_t den = sys::Currency::fromCents(13205).raw();
    std::int64_t q = num / den;
    const std::int64_t resto = num % den;
    if (resto * 2 > den || (resto * 2 == den && (q % 2) != 0))
        ++q;
    return int(q);
}

Resultado CorrigirDepIR(db::Transaction& tx, const std::function<void(int, int)>& passo)
{
    struct Linha
    {
        db::Value codigo, matricula, mes, ano;
        sys::Currency dsp, aliquota;
        bool aposentado;
    };
    std::vector<Linha> linhas;
    {
        db::Query q(tx, QStringLiteral(
            "SELECT F.CODIGO, F.MATRICULA, F.MES_REF, F.ANO_REF, F.VL_TOTAL_DSP, F.BASE_CALCULO, VF.APOSENTADO "
            "FROM FOLHA F LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "WHERE F.CPROV = 'IR' ORDER BY F.CODIGO"));
        q.execute();
        while (q.next())
            linhas.push_back({q.value("CODIGO"), q.value("MATRICULA"), q.value("MES_REF"), q.value("ANO_REF"),
                q.value("VL_TOTAL_DSP").toCurrency(), q.value("BASE_CALCULO").toCurrency(),
                q.value("APOSENTADO").toString().trimmed() != QLatin1String("N")});
    }
    Resultado r;
    const int total = int(linhas.size());
    for (const Linha& l : linhas) {
        ++r.linhas;
        if (l.aliquota == sys::Currency()) {
            ++r.ignoradas;
        } else {
            const sys::Currency tributavel = db::scalar(tx,
                QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO), 0) - COALESCE(SUM(VL_TOTAL_DSP), 0) "
                               "FROM FOLHA F, PROVENTOS P WHERE P.CODIGO = F.CD_PROVENTO AND P.IR = 'S' "
                               "AND F.MATRICULA = :MAT AND F.MES_REF = :MES AND F.ANO_REF = :ANO"),
                {{"MAT", l.matricula}, {"MES", l.mes}, {"ANO", l.ano}})
                                                 .toCurrency();
            const int dep = calcularDepIR(tributavel, l.dsp, l.aliquota, l.aposentado);
            tx.execute(QStringLiteral("UPDATE FOLHA SET DEP_IR = :DEP WHERE CODIGO = :COD"),
                       {{"DEP", dep}, {"COD", l.codigo}});
            tx.commitRetaining();
            ++r.gravadas;
        }
        if (passo)
            passo(r.linhas, total);
    }
    return r;
}

Resultado CorrigirContas(db::Transaction& tx)
{
    std::vector<std::pair<db::Value, QString>> contas;
    {
        db::Query q(tx, QStringLiteral("SELECT CODIGO, CONTA FROM VINCULOS_FUNCIONARIO ORDER BY CODIGO"));
        q.execute();
        while (q.next())
            contas.emplace_back(q.value("CODIGO"), q.value("CONTA").toString());
    }
    Resultado r;
    for (const auto& [codigo, conta] : contas) {
        ++r.linhas;
        const QString nova = FuncaoGeral::PadleftChar(FuncaoGeral::TrataContaBB(conta), QLatin1Char('0'), 12);
        if (nova.size() > 12) {
            ++r.ignoradas;   // more than 12 digits: left for the operator to correct
            continue;
        }
        if (nova == conta)
            continue;
        tx.execute(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET CONTA = :CONTA WHERE CODIGO = :COD"),
                   {{"CONTA", nova}, {"COD", codigo}});
        tx.commitRetaining();
        ++r.gravadas;
    }
    return r;
}

} // namespace ferramentas
