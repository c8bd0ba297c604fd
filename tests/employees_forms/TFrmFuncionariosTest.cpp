// The second employee register offscreen: a new person opening its first
// bond, the search box, the keys, the bond's save with its court record,
// history rows and counts, and the deletion, with grabs of its pages.

#include "employees/CadastroFuncionarios.h"
#include "employees/forms/OcorrenciasVinculo.h"
#include "employees/DadosTcmVinculo.h"
#include "employees/forms/TFrmFunc_TCM_CE.h"
#include "employees/forms/TFrmFuncionarios.h"

#include "../registers_forms/RegisterFormsSupport.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using employees::forms::TFrmFuncionarios;

namespace {

const char* const kEstrutura[] = {
    "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'SECRETARIA DE SAUDE', '03', '07')",
    "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'FUNDO DE SAUDE', 3, '01', '02')",
    "INSERT INTO FONTE (CODIGO, NOME) VALUES (5, 'TESOURO')",
    "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (3, 'ADMINISTRACAO')",
    "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, ATIVO) "
    "VALUES (1, 'SETOR ALFA', 3, 1, '001', 5, 3, 'S')",
    "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (7, 'POSTO CENTRAL', 0, 3)",
    "INSERT INTO CBO (ID_CBO, NOME) VALUES ('225125', 'MEDICO CLINICO')",
    "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'MEDICO', '1', 5000, "
    "'225125', 'N')",
    "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, VINCULO_DIRF) "
    "VALUES (1, 'EFETIVO', '1', 'S', '10', 'S', 1, 'N', 1)",
    "INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, REG_PREV) "
    "VALUES (1, 1, '1', 'E', 'C', 'J', 'P')",
};

QString pessoa(int numero, const QString& nome)
{
    return QStringLiteral(
               "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, TIPO_PIS_PASEP) VALUES (%1, '%2', "
               "'1980-01-01', '11111111111', 'RUA A', '1', 'CENTRO', '60000000', '2304400', '07', '123', 'SSP', "
               "'2000-01-01', '1', '1', '1', 'C', 'M', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'MARIA', '2')")
        .arg(numero)
        .arg(nome);
}

QString vinculo(const QString& matricula, int pessoa)
{
    return QStringLiteral(
               "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, HORAS_DIA, DAT_ADMISS, ATIVO, PROCESSA, "
               "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
               "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
               "SAL_PROP_CH, APOSENTADO) VALUES ('%1', %2, 1, 1, 3, 1, 1, 7, 3, 5, 160, 40, 8, '2010-01-01', 'S', "
               "'S', '104', '01234', '000000123456', 'N', '02', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
               "'N')")
        .arg(matricula)
        .arg(pessoa);
}

} // namespace

class TFrmFuncionariosTest : public regtest::RegisterFormTest
{
protected:
    void cadastro()
    {
        for (const char* s : kEstrutura)
            exec(QString::fromUtf8(s));
    }
    TFrmFuncionarios* abrir(const QString& uf = QStringLiteral("BA"))
    {
        auto* f = keep(new TFrmFuncionarios(env(uf)));
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->ativacao().usuario = QStringLiteral("ana");
        return f;
    }
    static void grab(QWidget* w, const QString& name)
    {
        if (const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QApplication::processEvents();
            w->grab().save(QDir(dir).filePath(name));
        }
    }
    int contar(const QString& sql) { return committed(sql).toInt(); }
};

TEST_F(TFrmFuncionariosTest, NewPersonOpensTheBondPageWithANewBond)
{
    cadastro();
    TFrmFuncionarios* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de funcionários "));
    EXPECT_TRUE(f->BTNnovo->isEnabled());
    // No person: the bond page stays closed.
    f->pages()->setCurrentIndex(1);
    EXPECT_EQ(f->pages()->currentIndex(), 0);

    f->BTNnovoClick();
    ds::Dataset& p = dm.TblFuncionario();
    ASSERT_TRUE(p.isEditing());
    const std::pair<const char*, db::Value> valores[] = {
        {"NOME", QStringLiteral("JOANA  DARC")}, {"DATANASC", QDate(1990, 1, 1)}, {"CPF", QStringLiteral("52998224725")},
        {"RUA", QStringLiteral("RUA B")},        {"NRUA", QStringLiteral("2")},    {"BAIRRO", QStringLiteral("CENTRO")},
        {"CEP", QStringLiteral("60000000")},     {"COD_IBGE", QStringLiteral("2304400")},
        {"GRAU_INSTRUCAO", QStringLiteral("07")}, {"RG", QStringLiteral("9")},     {"ORG_EMISSOR", QStringLiteral("SSP")},
        {"DATA_EMISS_RG", QDate(2005, 1, 1)},    {"T_ELEITOR", QStringLiteral("1")}, {"ZONA_ELEITORAL", QStringLiteral("1")},
        {"SECAO_ELEITORAL", QStringLiteral("1")}, {"ESTADO_CIVIL", QStringLiteral("S")}, {"SEXO", QStringLiteral("F")},
        {"NACIONALIDADE", QStringLiteral("1-BRASILEIRO(A)")}, {"CD_NATURALIDADE", QStringLiteral("2304400")},
        {"CAPCIVIL", QStringLiteral("1 CAPAZ")}, {"MAE", QStringLiteral("ANA")}, {"TIPO_PIS_PASEP", QStringLiteral("1")}};
    for (const auto& [c, v] : valores)
        p.fieldByName(QString::fromLatin1(c)).setValue(v);
    grab(f, QStringLiteral("funcionarios-pessoa.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(p.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT NOME FROM FUNCIONARIO").toString(), QStringLiteral("JOANA DARC"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM WHERE TIPO = 'INSERCAO' AND DESTINO = 'CADFUNC'"), 1);
    // The bond page, with a bond started at once.
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    EXPECT_TRUE(dm.tblVincFunc().isEditing());
    EXPECT_EQ(dm.tblVincFunc().fieldByName("ATIVO").asString(), QStringLiteral("S"));
    EXPECT_EQ(dm.tblVincFunc().fieldByName("AGENT_NOCIV").asString(), QStringLiteral("00"));

    // The sector number brings the structure; the save numbers the bond and writes its admission row.
    QTest::keyClicks(f->edNumSetor(), QStringLiteral("0702001"));
    ds::Dataset& v = dm.tblVincFunc();
    EXPECT_EQ(v.fieldByName("SETOR").asInt(), 1);
    EXPECT_EQ(v.fieldByName("ORGAO").asInt(), 3);
    EXPECT_EQ(v.fieldByName("DEPARTAMENTO").asInt(), 3);
    v.fieldByName("VINCULO").setAsInt(1);
    v.fieldByName("CARGO").setAsInt(1);
    v.fieldByName("LOTACAO").setAsInt(7);
    v.fieldByName("DAT_ADMISS").setAsDate(QDate(2024, 3, 1));
    v.fieldByName("HORAS_TRAB").setAsInt(160);
    v.fieldByName("HORA_SEM").setAsInt(40);
    v.fieldByName("BANCO").setAsString(QStringLiteral("104"));
    v.fieldByName("AGENCIA").setAsString(QStringLiteral("01234"));
    v.fieldByName("CONTA").setAsString(QStringLiteral("000000555555"));
    grab(f, QStringLiteral("funcionarios-vinculo.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT MATRICULA FROM VINCULOS_FUNCIONARIO").toString(), QStringLiteral("0000001"));
    EXPECT_TRUE(committed("SELECT DESC_OPERACAO FROM HISTORICO_REGISTROS")
                    .toString()
                    .startsWith(QStringLiteral("Admissão do funcionário: 0000001 Data: 15/03/2024 Hora: ")));
    EXPECT_EQ(committed("SELECT METADADOS FROM HISTORICO_REGISTROS").toString(),
              QStringLiteral("0000001   3         1         "));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM WHERE TIPO = 'INSERCAO' AND DESTINO = 'VINCFUNC'"), 1);
    EXPECT_EQ(f->gradeVinculos()->model()->rowCount(), 1);
    // No normal payroll: reported, nothing added.
    EXPECT_TRUE(sink.texts().contains(employees::kMsgSemFolhaNormal));
}

TEST_F(TFrmFuncionariosTest, SearchBoxKeysAndDeactivation)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    exec(vinculo(QStringLiteral("0000123"), 2));
    TFrmFuncionarios* f = abrir();
    QTest::keyClicks(f->edPesquisa(), QStringLiteral("123"));
    QApplication::processEvents();
    EXPECT_EQ(dm.TblFuncionario().fieldByName("NOME").asString(), QStringLiteral("BRUNO"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de funcionários - BRUNO"));

    // Alt+Right to the bonds and through the sub-tabs; Alt+Left back to the person from the first.
    QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(f->pages()->currentIndex(), 1);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), QStringLiteral("0000123"));
    EXPECT_EQ(f->edNumSetor()->text(), QStringLiteral("0702001"));
    QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(f->subAbas()->currentIndex(), 1);
    grab(f, QStringLiteral("funcionarios-complementares.png"));
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(f->subAbas()->currentIndex(), f->subAbas()->count() - 1);
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    f->subAbas()->setCurrentIndex(0);
    QTest::keyClick(f, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(f->pages()->currentIndex(), 0);
    QTest::keyClick(f, Qt::Key_Right, Qt::AltModifier);

    // Unticking "Ativo ?" without dismissal date and code is refused; with both it saves,
    // counts the deactivation and writes the deactivation row.
    f->BTNeditarClick();
    ds::Dataset& v = dm.tblVincFunc();
    ASSERT_TRUE(v.isEditing());
    // Alt keys wait while editing; F3 opens the search in every state.
    QTest::keyClick(f, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(f->pages()->currentIndex(), 1);
    QTest::keyClick(f, Qt::Key_F3);
    EXPECT_EQ(searches.value(0), QStringLiteral("cdsFindFuncionario:MATRICULA"));
    v.fieldByName("ATIVO").setAsString(QStringLiteral("N"));
    f->BTNSalvarClick();
    EXPECT_TRUE(v.isEditing());
    EXPECT_EQ(sink.texts().last(), employees::kMsgDesativarSemDesligamento);
    v.fieldByName("DATA_DESLIG").setAsDate(QDate(2024, 3, 10));
    v.fieldByName("COD_DESLIG").setAsString(QStringLiteral("11"));
    f->BTNSalvarClick();
    ASSERT_FALSE(v.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM WHERE TIPO = 'DESATIVACAO' AND DESTINO = 'DSTVFUNC'"), 1);
    EXPECT_TRUE(committed("SELECT DESC_OPERACAO FROM HISTORICO_REGISTROS")
                    .toString()
                    .startsWith(QStringLiteral("Desativação de Vínculo. Funcionário: 0000123")));
    // An edit that leaves ATIVO as it was writes no row.
    f->BTNeditarClick();
    f->BTNSalvarClick();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HISTORICO_REGISTROS"), 1);
}

TEST_F(TFrmFuncionariosTest, CourtRecordFollowsTheBondAndDeletionAnsweredNoKeepsIt)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    TFrmFuncionarios* f = abrir(QStringLiteral("CE"));
    f->abrirComMatricula(QStringLiteral("0000123"));
    f->pages()->setCurrentIndex(1);
    ASSERT_NE(f->subAba(QStringLiteral("Dados TCM-CE")), nullptr);
    f->BTNeditarClick();
    ds::Dataset& t = *f->dataSource(2)->dataset();
    ASSERT_TRUE(t.isEditing());
    // Incomplete court data: Yes goes back with both in edit.
    question.answer = true;
    f->BTNSalvarClick();
    EXPECT_TRUE(question.asked.contains(employees::kMsgPreencherTcm));
    EXPECT_TRUE(dm.tblVincFunc().isEditing());
    EXPECT_TRUE(t.isEditing());
    // Complete: classification copied from the bond type, post kind "90", the bond's registration.
    t.fieldByName("NUM_EXPED").setAsString(QStringLiteral("12/2010"));
    t.fieldByName("TIPO_EXPED").setAsString(QStringLiteral("P"));
    t.fieldByName("DATA_EXPED").setAsDate(QDate(2010, 1, 1));
    t.fieldByName("NUM_AMPARO").setAsString(QStringLiteral("1"));
    t.fieldByName("TIPO_AMPARO").setAsString(QStringLiteral("M"));
    t.fieldByName("DATA_AMPARO").setAsDate(QDate(2009, 1, 1));
    t.fieldByName("DATA_PUBLI_AMPARO").setAsDate(QDate(2009, 1, 2));
    f->subAbas()->setCurrentWidget(f->subAba(QStringLiteral("Dados TCM-CE")));
    grab(f, QStringLiteral("funcionarios-tcm.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(dm.tblVincFunc().isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT MATRICULA || F_INGRESSO || TR_SERV_PUBLICO || SIT_FUNC || REG_FUNC || REG_PREV || "
                        "TIPO_DE_CARGO || DATA_POSSE FROM FUNCIONARIO_TCMCE")
                  .toString(),
              QStringLiteral("0000123CJ1EP902010-01-01"));

    // Deletion answered No keeps the bond and its court record; Yes removes both and counts it.
    question.answer = false;
    question.asked.clear();
    f->BTNExcluirClick();
    EXPECT_EQ(question.asked, QStringList{QStringLiteral("Tem certeza que deseja excluir o registro")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 1);
    question.answer = true;
    f->BTNExcluirClick();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 0);
    EXPECT_EQ(committed("SELECT MES || ANO FROM CONTAGEM WHERE TIPO = 'EXCLUSAO'").toString().size(), 6);
}

TEST_F(TFrmFuncionariosTest, StandAloneCourtFormSavesARecordOfABond)
{
    cadastro();
    exec(pessoa(1, QStringLiteral("ANA")));
    exec(pessoa(2, QStringLiteral("BRUNO")));
    exec(vinculo(QStringLiteral("0000123"), 1));
    exec(vinculo(QStringLiteral("0000200"), 2));
    auto* f = keep(new employees::forms::TFrmFunc_TCM_CE(env(QStringLiteral("CE"))));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Agentes Publicos Municipias - TCM-CE"));
    f->BTNnovoClick();
    ds::Dataset& t = dm.dataset(QStringLiteral("TblFunc_TCM_CE"));
    ASSERT_TRUE(t.isEditing());
    const std::pair<const char*, db::Value> valores[] = {
        {"MATRICULA", QStringLiteral("0000123")}, {"DATA_POSSE", QDate(2010, 1, 1)},
        {"TIPO_DE_CARGO", QStringLiteral("01")}, {"F_INGRESSO", QStringLiteral("C")}, {"SIT_FUNC", QStringLiteral("1")},
        {"TR_SERV_PUBLICO", QStringLiteral("J")}, {"REG_FUNC", QStringLiteral("E")}, {"REG_PREV", QStringLiteral("P")},
        {"NUM_EXPED", QStringLiteral("1")}, {"DATA_EXPED", QDate(2010, 1, 1)}, {"TIPO_EXPED", QStringLiteral("P")},
        {"NUM_AMPARO", QStringLiteral("2")}, {"DATA_AMPARO", QDate(2009, 1, 1)},
        {"DATA_PUBLI_AMPARO", QDate(2009, 1, 2)}, {"TIPO_AMPARO", QStringLiteral("M")},
        {"MATRIC_PEN", QStringLiteral("0000200")}, {"TIPO_DESLIG", QStringLiteral("A")}};
    for (const auto& [c, v] : valores)
        t.fieldByName(QString::fromLatin1(c)).setValue(v);
    f->BTNSalvarClick();
    EXPECT_EQ(sink.texts().last(), employees::kMsgPensionistaSoMorte);
    EXPECT_TRUE(t.isEditing());
    t.fieldByName("TIPO_DESLIG").setAsString(QStringLiteral("O"));
    grab(f, QStringLiteral("func-tcm-ce.png"));
    f->BTNSalvarClick();
    ASSERT_FALSE(t.isEditing()) << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(committed("SELECT CD_FUNCIONA || '|' || CD_FUNC_PEN || '|' || MATRICULA FROM FUNCIONARIO_TCMCE").toString(),
              QStringLiteral("1|2|0000123"));
    EXPECT_EQ(f->achafuncionario(QStringLiteral("0000200")), QStringLiteral("BRUNO"));
    // Deleting asks the register's question.
    question.answer = false;
    f->BTNExcluirClick();
    EXPECT_EQ(question.asked.last(), QStringLiteral("Deseja realmente excluir esse registro ?"));
    EXPECT_EQ(question.lastTitle, QStringLiteral("Zevor Ozoze - FUNCIONARIO"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 1);
}
