#include "employees/forms/TFrmFunc_TCM_CE.h"

#include "data/TDm.h"
#include "employees/DadosTcmVinculo.h"
#include "employees/forms/TfFuncionaDescricao.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DataSource.h"

#include <QLabel>

namespace employees::forms {

registers::RegisterDescription descricaoFuncTcmCe()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmFunc_TCM_CE");
    d.caption = QStringLiteral("Agentes Públicos Municipais - TCM-CE");
    d.width = 1100;
    d.height = 760;
    registers::SourceDescription s;
    s.index = 0;
    s.dataset = QStringLiteral("TblFunc_TCM_CE");
    s.listSql = QStringLiteral("SELECT * FROM FUNCIONARIO_TCMCE ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    s.columns = {{QStringLiteral("MATRICULA"), QStringLiteral("Matrícula")},
                 {QStringLiteral("DATA_POSSE"), QStringLiteral("Posse")},
                 {QStringLiteral("TIPO_DE_CARGO"), QStringLiteral("Tipo de Cargo")}};
    d.sources = {s};
    registers::FieldDescription mat;
    mat.field = QStringLiteral("MATRICULA");
    mat.caption = QStringLiteral("Matrícula (F2)");
    mat.kind = registers::ControlKind::Code;
    mat.group = kGruposTcm[0];
    mat.searchList = QStringLiteral("cdsFindVincFunc");
    mat.searchKey = QStringLiteral("MATRICULA");
    mat.nameSql = QStringLiteral("SELECT F.NOME FROM FUNCIONARIO F, VINCULOS_FUNCIONARIO VF WHERE "
                                 "VF.CD_FUNCIONA = F.MATRICULA AND VF.MATRICULA = :CODIGO");
    d.fields.push_back(mat);
    adicionarCamposTcm(d.fields, 0, {});
    // The pensioner's bond: F2 searches the bonds of pensioner types; its person's name beside.
    for (registers::FieldDescription& f : d.fields)
        if (f.field == QLatin1String("MATRIC_PEN")) {
            f.kind = registers::ControlKind::Code;
            f.caption += QStringLiteral(" (F2)");
            f.searchList = QStringLiteral("cdsFindVincFuncPensionista");
            f.searchKey = QStringLiteral("MATRICULA");
            f.nameSql = mat.nameSql;
        }
    d.askDelete = true;
    d.deleteQuestion = QStringLiteral("Deseja realmente excluir esse registro ?");
    d.deleteTitle = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");
    d.rightInsert.clear();
    d.rightEdit.clear();
    d.rightDelete.clear();
    return d;
}

TFrmFunc_TCM_CE::TFrmFunc_TCM_CE(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoFuncTcmCe(), std::move(env), parent)
{
    setObjectName(QStringLiteral("FrmFunc_TCM_CE"));
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f)
            exibedados();
    });
    exibedados();
}

QString TFrmFunc_TCM_CE::achafuncionario(const QString& matricula)
{
    return db::scalar(dm().VADIravid,
                      QStringLiteral("SELECT F.NOME FROM FUNCIONARIO F, VINCULOS_FUNCIONARIO VF WHERE "
                                     "VF.CD_FUNCIONA = F.MATRICULA AND VF.MATRICULA = :MATRICULA"),
                      {{QStringLiteral("MATRICULA"), matricula.trimmed()}})
        .toString();
}

void TFrmFunc_TCM_CE::exibedados()
{
    refreshNames(0);
}

void TFrmFunc_TCM_CE::BTNSalvarClick()
{
    run([this] {
        ds::Dataset& t = *dataset(0);
        if (!t.isEditing())
            return;
        if (!PensionistaAceito(t.fieldByName(QStringLiteral("TIPO_DESLIG")).asString(),
                               t.fieldByName(QStringLiteral("MATRIC_PEN")).asString())) {
            messages().show(kTituloErro, kMsgPensionistaSoMorte, data::MessageSink::Icon::Error);
            return;
        }
        // The person of the bond and of the pensioner's bond.
        const auto pessoaDe = [this](const QString& matricula) {
            return db::scalar(dm().VADIravid,
                              QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                              {{QStringLiteral("M"), matricula.trimmed()}});
        };
        t.fieldByName(QStringLiteral("CD_FUNCIONA")).setValue(pessoaDe(t.fieldByName(QStringLiteral("MATRICULA")).asString()));
        const QString pensionista = t.fieldByName(QStringLiteral("MATRIC_PEN")).asString().trimmed();
        if (pensionista.isEmpty())
            t.fieldByName(QStringLiteral("CD_FUNC_PEN")).clear();
        else
            t.fieldByName(QStringLiteral("CD_FUNC_PEN")).setValue(pessoaDe(pensionista));
        const bool novo = t.state() == ds::DatasetState::Insert;
        if (!saveCurrent())
            return;
        // After an insert, the row with the highest code.
        if (novo) {
            t.last();
            exibedados();
        }
    });
}

} // namespace employees::forms
