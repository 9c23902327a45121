object DlgExportMain: TDlgExportMain
  Left = 192
  Top = 107
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'エクスポート'
  ClientHeight = 313
  ClientWidth = 584
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = []
  Position = poScreenCenter
  Scaled = False
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnShow = FormShow
  object PageCtrlExport: TPageControl
    Left = 0
    Top = 0
    Width = 584
    Height = 272
    ActivePage = TabSheetSelType
    Align = alClient
    TabOrder = 0
    OnChange = PageCtrlExportChange
    object TabSheetSelType: TTabSheet
      Caption = '出力形式選択'
      object LabelSelCount: TLabel
        Left = 16
        Top = 12
        Width = 48
        Height = 12
        Caption = '保存枚数'
      end
      object StaticTextSelCount: TStaticText
        Left = 72
        Top = 10
        Width = 57
        Height = 16
        Alignment = taRightJustify
        AutoSize = False
        BorderStyle = sbsSunken
        TabOrder = 0
      end
      object GroupBoxExpType: TGroupBox
        Left = 8
        Top = 32
        Width = 297
        Height = 175
        Caption = ' 出力形式 '
        TabOrder = 1
        object Bevel1: TBevel
          Left = 8
          Top = 86
          Width = 281
          Height = 2
          Shape = bsTopLine
        end
        object RadioBtnDicm: TRadioButton
          Left = 16
          Top = 20
          Width = 113
          Height = 17
          Caption = 'DICOM'
          TabOrder = 0
          OnClick = RadioBtnExpTypeClick
        end
        object RadioBtnBmp: TRadioButton
          Tag = 1
          Left = 16
          Top = 42
          Width = 113
          Height = 17
          Caption = 'BITMAP'
          TabOrder = 1
          OnClick = RadioBtnExpTypeClick
        end
        object RadioBtnJpeg: TRadioButton
          Tag = 2
          Left = 16
          Top = 64
          Width = 113
          Height = 17
          Caption = 'JPEG ...'
          TabOrder = 2
          OnClick = RadioBtnExpTypeClick
        end
        object BitBtnJpegParam: TBitBtn
          Left = 184
          Top = 140
          Width = 97
          Height = 25
          Caption = '詳細設定...'
          TabOrder = 3
          OnClick = BitBtnJpegParamClick
        end
      end
      object Bevel2: TBevel
        Left = 8
        Top = 210
        Width = 297
        Height = 2
        Shape = bsTopLine
      end
      object HanreiGroupBox: TGroupBox
        Left = 8
        Top = 216
        Width = 297
        Height = 48
        Caption = ' 凡例 '
        TabOrder = 2
        object HanreiUsagePanel: TPanel
          Left = 10
          Top = 18
          Width = 10
          Height = 10
          BevelOuter = bvNone
          Color = clBlue
          TabOrder = 0
        end
        object LabelHanreiUsage: TLabel
          Left = 24
          Top = 17
          Width = 96
          Height = 12
          Caption = 'ディスク使用サイズ'
        end
        object HanreiNeedPanel: TPanel
          Left = 138
          Top = 18
          Width = 10
          Height = 10
          BevelOuter = bvNone
          Color = clYellow
          TabOrder = 1
        end
        object LabelHanreiNeed: TLabel
          Left = 152
          Top = 17
          Width = 132
          Height = 12
          Caption = 'ディスク使用予定サイズ'
        end
        object HanreiFreePanel: TPanel
          Left = 10
          Top = 33
          Width = 10
          Height = 10
          BevelOuter = bvNone
          Color = clFuchsia
          TabOrder = 2
        end
        object LabelHanreiFree: TLabel
          Left = 24
          Top = 32
          Width = 96
          Height = 12
          Caption = 'ディスク空きサイズ'
        end
      end
      object LabelHanNeed: TLabel
        Left = 16
        Top = 216
        Width = 84
        Height = 12
        Caption = '使用予定サイズ'
      end
      object StaticTextNeedSize: TStaticText
        Left = 104
        Top = 214
        Width = 65
        Height = 16
        Alignment = taRightJustify
        AutoSize = False
        BorderStyle = sbsSunken
        TabOrder = 3
      end
      object LabelMb: TLabel
        Left = 174
        Top = 216
        Width = 24
        Height = 12
        Caption = '(Mb)'
      end
      object LabelFreeSize: TLabel
        Left = 16
        Top = 238
        Width = 36
        Height = 12
        Caption = '格納先'
      end
      object DiskPanel: TPanel
        Left = 64
        Top = 235
        Width = 202
        Height = 18
        BevelOuter = bvNone
        Color = clFuchsia
        Hint = 'ディスク空きサイズ'
        ParentShowHint = False
        ShowHint = True
        TabOrder = 4
        object NeedPanel: TPanel
          Left = 0
          Top = 0
          Width = 202
          Height = 18
          Align = alLeft
          BevelOuter = bvNone
          Color = clYellow
          Hint = 'ディスク使用予定サイズ'
          TabOrder = 0
          object UsagePanel: TPanel
            Left = 0
            Top = 0
            Width = 202
            Height = 18
            Align = alLeft
            BevelOuter = bvNone
            Color = clBlue
            Hint = 'ディスク使用サイズ'
            TabOrder = 0
          end
        end
      end
      object DumyDrive: TDriveComboBox
        Left = 8
        Top = 240
        Width = 145
        Height = 18
        Visible = False
        TextCase = tcUpperCase
        TabOrder = 5
      end
      object ScrollBoxPreview: TScrollBox
        Left = 312
        Top = 4
        Width = 260
        Height = 260
        Color = clBtnShadow
        ParentColor = False
        TabOrder = 6
        object ImgPreview: TImage
          Left = 0
          Top = 0
          Width = 256
          Height = 256
        end
      end
      object LabelFreeTitle: TLabel
        Left = 16
        Top = 180
        Width = 60
        Height = 12
        Caption = ''
        Visible = False
      end
      object StaticTextFreeSize: TStaticText
        Left = 104
        Top = 178
        Width = 65
        Height = 16
        AutoSize = False
        TabOrder = 7
        Visible = False
      end
      object LabelTempTitle: TLabel
        Left = 16
        Top = 196
        Width = 60
        Height = 12
        Caption = ''
        Visible = False
      end
      object StaticTextTempSize: TStaticText
        Left = 104
        Top = 194
        Width = 65
        Height = 16
        AutoSize = False
        TabOrder = 8
        Visible = False
      end
      object LabelJpegTitle: TLabel
        Left = 176
        Top = 180
        Width = 60
        Height = 12
        Caption = ''
        Visible = False
      end
      object StaticTextJpegSize: TStaticText
        Left = 240
        Top = 178
        Width = 65
        Height = 16
        AutoSize = False
        TabOrder = 9
        Visible = False
      end
      object StaticTextStoreFolder: TStaticText
        Left = 16
        Top = 150
        Width = 289
        Height = 16
        AutoSize = False
        TabOrder = 10
        Visible = False
      end
      object StaticTextTempFolder: TStaticText
        Left = 16
        Top = 166
        Width = 289
        Height = 16
        AutoSize = False
        TabOrder = 11
        Visible = False
      end
      object wkDiskPanel: TPanel
        Left = 64
        Top = 150
        Width = 202
        Height = 18
        BevelOuter = bvNone
        Color = clFuchsia
        TabOrder = 12
        Visible = False
        object wkNeedPanel: TPanel
          Left = 0
          Top = 0
          Width = 202
          Height = 18
          Align = alLeft
          BevelOuter = bvNone
          Color = clYellow
          TabOrder = 0
          object wkUsagePanel: TPanel
            Left = 0
            Top = 0
            Width = 202
            Height = 18
            Align = alLeft
            BevelOuter = bvNone
            Color = clBlue
            TabOrder = 0
          end
        end
      end
      object MemoErrMsg: TMemo
        Left = 312
        Top = 180
        Width = 260
        Height = 60
        ReadOnly = True
        TabOrder = 13
        Visible = False
      end
      object ChartPanel: TPanel
        Left = 312
        Top = 8
        Width = 185
        Height = 160
        BevelOuter = bvNone
        TabOrder = 14
        Visible = False
        object DiskChart: TChart
          Left = 0
          Top = 0
          Width = 185
          Height = 160
          Align = alClient
          OnGetLegendText = DiskChartGetLegendText
          OnMouseMove = DiskChartMouseMove
          object PieSeries1: TPieSeries
          end
        end
      end
    end
    object TabSheetJqiBmpExec: TTabSheet
      Caption = '処理中'
      object LabelProgress: TLabel
        Left = 24
        Top = 24
        Width = 60
        Height = 12
        Caption = '保存中 ...'
      end
      object ProgBar: TProgressBar
        Left = 24
        Top = 48
        Width = 528
        Height = 17
        Min = 0
        Max = 100
        TabOrder = 0
      end
      object AnimateProc: TAnimate
        Left = 24
        Top = 80
        Width = 272
        Height = 60
        Active = False
        CommonAVI = aviCopyFiles
        StopFrame = 31
      end
    end
  end
  object PanelBottom: TPanel
    Left = 0
    Top = 272
    Width = 584
    Height = 41
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object OKBtn: TButton
      Left = 392
      Top = 8
      Width = 89
      Height = 25
      Caption = '実行'
      Default = True
      TabOrder = 0
      OnClick = OKBtnClick
    end
    object CancelBtn: TButton
      Left = 488
      Top = 8
      Width = 89
      Height = 25
      Cancel = True
      Caption = 'キャンセル'
      ModalResult = 2
      TabOrder = 1
    end
  end
  object ProcTimer: TTimer
    Enabled = False
    Interval = 1
    Left = 8
    Top = 280
  end
end
