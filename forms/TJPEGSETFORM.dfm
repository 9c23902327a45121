object JpegSetForm: TJpegSetForm
  Left = 200
  Top = 60
  BorderIcons = []
  Caption = 'JPEG圧縮ファイル選択'
  Width = 787
  Height = 901
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = []
  Menu = MainMenu1
  Position = poScreenCenter
  Scaled = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnShow = FormShow
  object PanelBtn: TPanel
    Left = 689
    Top = 0
    Width = 90
    Height = 855
    Align = alRight
    BevelOuter = bvNone
    TabOrder = 1
    object OKbtn: TBitBtn
      Left = 8
      Top = 16
      Width = 75
      Height = 25
      Kind = bkOK
      Caption = 'OK'
      Default = True
      ModalResult = 1
      NumGlyphs = 2
      TabOrder = 0
      OnClick = OKbtnClick
      OnMouseMove = OKbtnMouseMove
    end
    object BitBtnCancel: TBitBtn
      Left = 8
      Top = 52
      Width = 75
      Height = 25
      Kind = bkCancel
      Caption = 'キャンセル'
      Cancel = True
      ModalResult = 2
      NumGlyphs = 2
      TabOrder = 1
      OnClick = FINISHbtnClick
    end
  end
  object PnlFormRound: TPanel
    Left = 0
    Top = 0
    Width = 689
    Height = 855
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
    object PageCtrl: TPageControl
      Left = 0
      Top = 0
      Width = 689
      Height = 337
      ActivePage = TabSheetFile
      Align = alTop
      TabOrder = 0
      OnChange = PageCtrlChange
      object TabSheetFile: TTabSheet
        Caption = 'JPEGﾌｧｲﾙ保存先'
        object PanelDrive: TPanel
          Left = 0
          Top = 0
          Width = 681
          Height = 28
          Align = alTop
          BevelOuter = bvNone
          TabOrder = 0
          object Drivedcb: TDriveComboBox
            Left = 4
            Top = 4
            Width = 180
            Height = 18
            TextCase = tcUpperCase
            TabOrder = 0
            OnChange = DrivedcbChange
          end
          object HideDrivedcb: TDriveComboBox
            Left = 200
            Top = 4
            Width = 180
            Height = 18
            DirList = Directorydlb
            Enabled = False
            TextCase = tcUpperCase
            TabOrder = 1
            Visible = False
          end
        end
        object Panel1: TPanel
          Left = 0
          Top = 184
          Width = 681
          Height = 125
          Align = alBottom
          BevelOuter = bvNone
          TabOrder = 1
          object FileRoundpnl: TPanel
            Left = 0
            Top = 0
            Width = 681
            Height = 125
            Align = alClient
            BevelOuter = bvLowered
            TabOrder = 0
            object DirLabel: TLabel
              Left = 8
              Top = 10
              Width = 60
              Height = 12
              Caption = 'ディレクトリ'
            end
            object FileNameLabel: TLabel
              Left = 8
              Top = 34
              Width = 60
              Height = 12
              Caption = 'ファイル名'
            end
            object JPEGedt: TEdit
              Left = 80
              Top = 6
              Width = 592
              Height = 20
              Color = clBtnFace
              ReadOnly = True
              TabOrder = 0
            end
            object Fileedt: TEdit
              Left = 80
              Top = 30
              Width = 592
              Height = 20
              TabOrder = 1
              Text = '*.jpg'
              OnKeyPress = FileedtKeyPress
            end
            object FileRoundGroupBox: TGroupBox
              Left = 8
              Top = 54
              Width = 664
              Height = 64
              Caption = 'ファイル名の書式'
              TabOrder = 2
              object Label3: TLabel
                Left = 132
                Top = 32
                Width = 6
                Height = 12
                Caption = '-'
              end
              object Label2: TLabel
                Left = 268
                Top = 32
                Width = 6
                Height = 12
                Caption = '-'
              end
              object Label4: TLabel
                Left = 404
                Top = 32
                Width = 6
                Height = 12
                Caption = '-'
              end
              object StartNoLabel: TLabel
                Left = 416
                Top = 12
                Width = 48
                Height = 12
                Caption = '開始番号'
              end
              object ComboBoxFile1: TComboBox
                Left = 8
                Top = 28
                Width = 120
                Height = 20
                Style = csDropDownList
                ItemHeight = 12
                TabOrder = 0
                OnChange = ComboBoxFile1Change
                OnClick = ComboBoxFile1Click
                Items.Strings = (
                  '患者番号'
                  'スタディ番号'
                  'スライス番号'
                  '')
              end
              object ComboBoxFile2: TComboBox
                Left = 144
                Top = 28
                Width = 120
                Height = 20
                Style = csDropDownList
                ItemHeight = 12
                TabOrder = 1
                OnChange = ComboBoxFile1Change
                OnClick = ComboBoxFile1Click
                Items.Strings = (
                  '患者番号'
                  'スタディ番号'
                  'スライス番号'
                  '')
              end
              object ComboBoxFile3: TComboBox
                Left = 280
                Top = 28
                Width = 120
                Height = 20
                Style = csDropDownList
                ItemHeight = 12
                TabOrder = 2
                OnChange = ComboBoxFile1Change
                OnClick = ComboBoxFile1Click
                Items.Strings = (
                  '患者番号'
                  'スタディ番号'
                  'スライス番号'
                  '')
              end
              object StartNoSpinEdit: TSpinEdit
                Left = 416
                Top = 28
                Width = 105
                Height = 21
                MaxLength = 9
                MaxValue = 999999999
                MinValue = 1
                TabOrder = 3
                Value = 1
                OnChange = StartNoSpinEditChange
                OnKeyPress = StartNoSpinEditKeyPress
              end
            end
          end
        end
        object Directorydlb: TDirectoryListBox
          Left = 0
          Top = 28
          Width = 140
          Height = 156
          Align = alLeft
          ItemHeight = 16
          TabOrder = 2
          OnChange = DirectorydlbChange
          OnClick = DirectorydlbClick
        end
        object Splitter1: TSplitter
          Left = 140
          Top = 28
          Width = 3
          Height = 156
          Align = alLeft
        end
        object Panel2: TPanel
          Left = 143
          Top = 28
          Width = 538
          Height = 156
          Align = alClient
          BevelOuter = bvNone
          TabOrder = 3
          object JPEGflb: TFileListBox
            Left = 0
            Top = 0
            Width = 538
            Height = 132
            Align = alClient
            ItemHeight = 12
            Mask = '*.JPG'
            TabOrder = 0
            OnChange = JPEGflbChange
            OnClick = JPEGflbClick
          end
          object FilterPanel: TPanel
            Left = 0
            Top = 132
            Width = 538
            Height = 24
            Align = alBottom
            BevelOuter = bvNone
            TabOrder = 1
            OnResize = FilterPanelResize
            object FilterComboBox1: TFilterComboBox
              Left = 1
              Top = 2
              Width = 536
              Height = 20
              FileList = JPEGflb
              Filter = 'Jpeg Image files (*.JPG)|*.JPG|All files (*.*)|*.*'
              TabOrder = 0
              OnChange = FilterComboBox1Change
            end
          end
        end
        object Edit1: TEdit
          Left = 0
          Top = 24
          Width = 85
          Height = 20
          TabOrder = 4
          Text = '新しいフォルダ'
          Visible = False
          OnExit = Edit1Exit
          OnKeyPress = Edit1KeyPress
        end
      end
    end
    object PnlParamJpegPrev: TPanel
      Left = 0
      Top = 337
      Width = 689
      Height = 518
      Align = alClient
      BevelOuter = bvNone
      TabOrder = 1
      object Splitter2: TSplitter
        Left = 0
        Top = 0
        Width = 3
        Height = 518
        Align = alLeft
        Visible = False
      end
      object PnlParamPrev: TPanel
        Left = 519
        Top = 0
        Width = 170
        Height = 518
        Align = alRight
        BevelOuter = bvNone
        TabOrder = 0
        object Bevel1: TBevel
          Left = 4
          Top = 168
          Width = 160
          Height = 2
          Shape = bsTopLine
          Visible = False
        end
        object LblCompressPrev: TLabel
          Left = 8
          Top = 12
          Width = 24
          Height = 12
          Caption = '画質'
        end
        object LblScalePrev: TLabel
          Left = 8
          Top = 40
          Width = 24
          Height = 12
          Caption = 'ｽｹｰﾙ'
        end
        object LblPixelFormatPrev: TLabel
          Left = 8
          Top = 68
          Width = 60
          Height = 12
          Caption = 'ﾋﾟｸｾﾙｻｲｽﾞ'
        end
        object LblColorSpacePrev: TLabel
          Left = 8
          Top = 96
          Width = 54
          Height = 12
          Caption = 'ｶﾗｰ/ﾓﾉｸﾛ'
        end
        object SpinEditCompress: TSpinEdit
          Left = 80
          Top = 8
          Width = 81
          Height = 21
          MaxLength = 3
          MaxValue = 100
          MinValue = 1
          TabOrder = 0
          Value = 1
          OnChange = SpinEditCompressPrevChange
          OnEnter = SpinEditCompressPrevEnter
          OnExit = SpinEditCompressPrevExit
          OnKeyPress = SpinEditCompressKeyPress
        end
        object ComboBoxScale: TComboBox
          Left = 80
          Top = 36
          Width = 81
          Height = 20
          Style = csDropDownList
          Enabled = False
          ItemHeight = 12
          TabOrder = 1
          OnClick = SetJPEGOptions
          Items.Strings = (
            '1 / 1'
            '1 / 2'
            '1 / 4'
            '1 / 8')
        end
        object ComboBoxPixelFormat: TComboBox
          Left = 80
          Top = 64
          Width = 81
          Height = 20
          Style = csDropDownList
          Enabled = False
          ItemHeight = 12
          TabOrder = 2
          OnClick = SetJPEGOptions
          Items.Strings = (
            '24 bit'
            '8 bit')
        end
        object ComboBoxColorSpace: TComboBox
          Left = 80
          Top = 92
          Width = 81
          Height = 20
          Style = csDropDownList
          Enabled = False
          ItemHeight = 12
          TabOrder = 3
          OnClick = SetJPEGOptions
          Items.Strings = (
            'RGB'
            'Grayscale')
        end
        object ProgressiveDisplay: TCheckBox
          Left = 8
          Top = 124
          Width = 153
          Height = 17
          Caption = '段階的圧縮'
          Enabled = False
          TabOrder = 4
          Visible = False
          OnClick = SetJPEGOptions
        end
        object IncrementalDisplay: TCheckBox
          Left = 8
          Top = 144
          Width = 153
          Height = 17
          Caption = 'ｲﾝｸﾘﾒﾝﾀﾙ表示'
          Enabled = False
          TabOrder = 5
          Visible = False
          OnClick = SetJPEGOptions
        end
      end
      object ScrlBoxImagePrev: TScrollBox
        Left = 0
        Top = 0
        Width = 519
        Height = 518
        Align = alClient
        Color = clBtnFace
        ParentColor = False
        TabOrder = 1
        object ImageJpeg: TImage
          Left = 0
          Top = 0
          Width = 105
          Height = 105
          AutoSize = True
        end
      end
    end
  end
  object MainMenu1: TMainMenu
    Left = 16
    Top = 8
    object miFile: TMenuItem
      Caption = 'ﾌｧｲﾙ(&F)'
      ShortCut = 16454
      object miFileClose: TMenuItem
        Caption = '閉じる(&C)'
        OnClick = miFileCloseClick
      end
    end
    object miEdit: TMenuItem
      Caption = '編集(&E)'
      OnClick = miEditDropDown
      object miEditDirCreate: TMenuItem
        Caption = 'ﾌｫﾙﾀﾞ新規作成'
        OnClick = miEditDirCreateClick
      end
      object miEditDirDelete: TMenuItem
        Caption = 'ﾌｫﾙﾀﾞ削除'
        OnClick = PopupDirlbDeleteClick
      end
      object miEditDiv1: TMenuItem
        Caption = '-'
      end
      object miEditFileDelete: TMenuItem
        Caption = 'ﾌｧｲﾙ削除'
        OnClick = PopupFilelbDeleteClick
      end
    end
  end
  object PopupMenuFilelb: TPopupMenu
    Tag = 1
    OnPopup = PopupMenuDirlbPopup
    Left = 48
    Top = 8
    object PopupFilelbDelete: TMenuItem
      Caption = '削除'
      ShortCut = 16453
      OnClick = PopupFilelbDeleteClick
    end
  end
  object PopupMenuDirlb: TPopupMenu
    OnPopup = PopupMenuDirlbPopup
    Left = 80
    Top = 8
    object PopupDirlbNew: TMenuItem
      Caption = '新規作成'
      ShortCut = 16462
      OnClick = miEditDirCreateClick
    end
    object PopupDirlbDiv1: TMenuItem
      Caption = '-'
    end
    object PopupDirlbDelete: TMenuItem
      Caption = '削除'
      ShortCut = 16452
      OnClick = PopupDirlbDeleteClick
    end
  end
end
