// refused: extras/ has no row
